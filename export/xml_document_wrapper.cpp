#include "export/xml_document_wrapper.h"
