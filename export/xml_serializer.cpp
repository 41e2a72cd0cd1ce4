#include "export/xml_serializer.h"
