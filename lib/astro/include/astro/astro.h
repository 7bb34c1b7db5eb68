// Everything of the astro library: transforms, sky values, catalogue window.
#pragma once

#include <astro/catalog.h>
#include <astro/sky.h>
#include <astro/transforms.h>
