#pragma once
// A control at the bottom of a page that snack bars must not cover (a reply
// box) sets this property to true: while its page is on top, snack bars sit
// above it.
inline constexpr const char* kSnackBarsAboveProperty = "snackBarsAbove";
