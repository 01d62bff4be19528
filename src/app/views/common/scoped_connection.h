#pragma once

// Views keep their connections to models in the model layer's one
// ScopedConnection (a connection that ends with its owner).
#include "app/viewmodels/scoped_connection.h"
