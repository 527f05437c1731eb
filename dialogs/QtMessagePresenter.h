#pragma once

#include "dialogs/MessagePresenter.h"

// The presenter of production: the standard operator box for Kind::Standard, a QMessageBox with
// the request's caption and text for the other kinds. Every box goes through showModal, so a
// subclass can look at the real widget instead of running its event loop.
class QtMessagePresenter : public MessagePresenter
{
public:
    int present(const MessageRequest& request) override;
};
