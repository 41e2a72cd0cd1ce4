#include "geodesy/vincenty.h"
