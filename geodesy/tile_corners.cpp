#include "geodesy/tile_corners.h"
