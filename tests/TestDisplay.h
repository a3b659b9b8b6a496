#pragma once

// Tests draw on a display over an image, the same surface a saver view gives its hack.
#include "host/ImageViewHost.h"

using TestViewHost = ImageViewHost;
using TestDisplay = ImageDisplay;
