/*
 * Keeps a stop token per thread in thread-local storage; a request sets the token's flag and calls
 * the wakers registered on it.
 */
#include "runtime/ThreadInterruption.h"

namespace {

std::shared_ptr<ThreadInterruption>& currentToken()
{
    thread_local std::shared_ptr<ThreadInterruption> token;
    return token;
}

} // namespace

std::shared_ptr<ThreadInterruption> ThreadInterruption::Current()
{
    std::shared_ptr<ThreadInterruption>& token = currentToken();
    if (!token)
        token = std::make_shared<ThreadInterruption>();
    return token;
}

void ThreadInterruption::SetCurrent(std::shared_ptr<ThreadInterruption> token)
{
    currentToken() = std::move(token);
}

bool ThreadInterruption::CurrentRequested()
{
    // Unlike Current, makes no token: a thread without one has no request.
    const std::shared_ptr<ThreadInterruption>& token = currentToken();
    return token && token->Requested();
}

void ThreadInterruption::Request()
{
    std::lock_guard lock(mutex);
    // Set before the wakers run, so a woken wait already finds Requested true.
    requested = true;
    for (const auto& [id, wake] : wakers)
        wake();
}

// Registering does not call the waker for an earlier Request; that one shows only in Requested.
ThreadInterruption::Waker::Waker(std::function<void()> call) : token(Current())
{
    std::lock_guard lock(token->mutex);
    id = token->nextId++;
    token->wakers.emplace(id, std::move(call));
}

ThreadInterruption::Waker::~Waker()
{
    // Waits for a Request in progress, so the call cannot run after its Waker is gone.
    std::lock_guard lock(token->mutex);
    token->wakers.erase(id);
}
