#include "export/kml_export.h"
