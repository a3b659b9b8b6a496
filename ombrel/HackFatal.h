#pragma once

#include <string>

// What drowsel_fatal throws. The view catches it around every callback of its hack and ends that run only.
struct HackFatal {
    std::string reason;
};
