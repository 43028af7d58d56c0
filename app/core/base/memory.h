#pragma once
// Memory that the C library's heap keeps after a closed screen's pictures
// were freed. glibc keeps freed blocks for reuse, and once large blocks have
// been freed it stops mapping them separately, so a screen full of pictures
// would leave its memory with the process after it closes. This hands what
// is free back to the system.

// Now.
void releaseFreedMemory();
// Once, after the events being handled (a page and its children are deleted
// over several of them; several pages may close at once).
void releaseFreedMemorySoon();
