#pragma once
#include <QIcon>

// The program's icon: a tile square with its four corner marks, drawn at the
// sizes a desktop asks for.
QIcon AppIcon();
