#pragma once

// Tells the user once per start that a newer build is published.
void CheckForUpdate(int applicationNumber);
