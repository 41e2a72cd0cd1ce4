#include "geodesy/angle_text.h"
