#pragma once

// Qt complains on standard error when XDG_RUNTIME_DIR is unset; this gives it the private folder it would
// use anyway. Call before the application object is made.
void provideRuntimeDirectory();
