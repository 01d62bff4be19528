#pragma once

#include <string>

#include "core/uuid.h"

namespace tavrin {

// A failure to show the user. Each alert made is a new one (a fresh id), so
// reporting the same failure twice shows it twice; alerts are equal only when
// they are the same alert.
struct AppAlert {
    Uuid id;
    std::string title;    // the failed operation's fixed title, e.g. "Couldn’t save commands"
    std::string message;  // as a rule the error's description

    AppAlert(std::string title, std::string message)
        : id(Uuid::random()), title(std::move(title)), message(std::move(message)) {}

    friend bool operator==(const AppAlert& a, const AppAlert& b) { return a.id == b.id; }
};

}  // namespace tavrin
