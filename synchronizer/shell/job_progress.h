#pragma once
// Where a job reports between two units of work: a document of the posting
// cycle, a closing, a promotion, a resend row. The synchronizer answers the
// guardian's ping there, lets the front end's loop run once and shows how far
// the job has come, so a job that makes progress is alive to the guardian and
// to the person at the window; a job that hangs reports nothing, so the
// guardian still restarts a hung program.

#include <functional>
#include <string>
#include <utility>

namespace shell {

class JobProgress {
public:
    using Hook = std::function<void(const std::string& texto)>;

    void set_hook(Hook hook) { hook_ = std::move(hook); }

    // `texto` says which job runs and how far it is ("Enviando vendas: 12 de
    // 400").
    void operator()(const std::string& texto) const {
        if (hook_) hook_(texto);
    }

private:
    Hook hook_;
};

}  // namespace shell
