#pragma once

// Views and models share one scoped connection: a view's connections to its
// models end with the view, so a closed view never receives a late signal.
#include "app/viewmodels/scoped_connection.h"
