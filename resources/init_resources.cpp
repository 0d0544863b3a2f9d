/*
 * Registers the "resources" and "office" bundles compiled into the program with Qt's resource
 * system.
 */
#include "resources/init_resources.h"

#include <QtGlobal>

void init_resources()
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(office);
}
