#include "geodesy/goode_projection.h"
