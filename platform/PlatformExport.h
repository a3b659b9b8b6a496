#pragma once

// Savers are built with hidden visibility; the platform library's own API must stay visible to them.
#define DROWSEL_PLATFORM_API __attribute__((visibility("default")))
