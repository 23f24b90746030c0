#pragma once
// The top of the tree registers as the app's own package: the entry and the
// application class, which start-up finds by their bare names.

void registerAppClasses();
