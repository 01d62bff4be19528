#pragma once

// The views' signal connections that end with their owner: the same class as
// the view models' (two of one name could not be included together).
#include "app/viewmodels/scoped_connection.h"
