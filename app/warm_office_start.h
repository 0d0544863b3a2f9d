#pragma once

#include <memory>

class QWidget;

namespace office {
class WarmOffice;
}

// The program's warm office, started once the window has painted for the
// first time, so that loading LibreOffice never delays the window. Null when
// SCRIVEL_WARM_OFFICE=0 is in the environment: every conversion is cold.
std::unique_ptr<office::WarmOffice> warm_office_after_first_paint(QWidget *window);
