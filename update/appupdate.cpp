#include "update/appupdate.h"

void CheckForUpdate(int applicationNumber) { (void)applicationNumber; }
