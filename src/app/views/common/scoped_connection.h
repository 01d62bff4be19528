#pragma once

#include <sigc++/connection.h>

namespace tavrin {

// A signal connection that ends with its owner (a view's connections to its
// models), so a closed view never receives a late signal.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { connection_.disconnect(); }

    ScopedConnection& operator=(sigc::connection connection) {
        connection_.disconnect();
        connection_ = connection;
        return *this;
    }
    void disconnect() { connection_.disconnect(); }

private:
    sigc::connection connection_;
};

}  // namespace tavrin
