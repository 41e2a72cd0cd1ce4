#include "export/gpx_export.h"
