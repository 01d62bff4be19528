#pragma once

// Placeholder: the run control the dashboard's table is given until the
// shared adapter over the list model lands; delete this file with it.

#include <memory>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_run_control.h"

namespace tavrin {

// Placeholder. The model's own state, run, stop and restart.
class ModelRunControl : public CommandRunControl {
public:
    explicit ModelRunControl(std::shared_ptr<CommandListModel> model) : model_(std::move(model)) {}
    app::CommandRuntimeState runtimeState(const SavedCommand& command) const override {
        return model_->runtimeState(command);
    }
    void run(const SavedCommand& command) override { model_->run(command); }
    void stop(const SavedCommand& command) override { model_->stop(command); }
    void restart(const SavedCommand& command) override { model_->restart(command); }

private:
    std::shared_ptr<CommandListModel> model_;
};

}  // namespace tavrin
