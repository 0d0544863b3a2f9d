#pragma once

// Registers the program's compiled-in resources; call once before using them.
void init_resources();
