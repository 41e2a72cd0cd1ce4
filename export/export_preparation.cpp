#include "export/export_preparation.h"
