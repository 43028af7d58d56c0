#pragma once
// The user's application-support folder, which holds the preferences store
// and the downloads folder: "<XDG data folder>/Quorvane/Quorvane", from the
// organisation and application names that start-up sets from the program's
// identity (the Windows program's version block names the same folder).
#include <QString>

// Empty when the system has no such folder.
QString appSupportFolder();
