#include "export/xml_names.h"
