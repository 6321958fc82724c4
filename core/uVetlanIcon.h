#pragma once

#include <QIcon>

// The program's own picture for its windows' frames and the task bar: a green tile with a white "В",
// drawn at the sizes window managers ask for.
QIcon VetlanIcon();
