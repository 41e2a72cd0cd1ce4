#include "geodesy/number_text.h"
