#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Qt has no application exception event: every event handler of the library runs its body
// through Guarded, so that no exception reaches Qt's event loop. A caught exception goes to the
// application exception handler (DBSync installs the error dialog's Translate); without one, or
// on a worker thread, or when the handler itself fails, it is logged.
using ApplicationExceptionHandler = std::function<void(const std::exception&)>;

// An empty handler removes the installed one.
void SetApplicationExceptionHandler(ApplicationExceptionHandler handler);

void HandleApplicationException(const std::exception& error) noexcept;
void HandleUnknownApplicationException() noexcept;

template <class F> void Guarded(F&& body) noexcept
{
    try {
        std::forward<F>(body)();
    } catch (const std::exception& error) {
        HandleApplicationException(error);
    } catch (...) {
        HandleUnknownApplicationException();
    }
}

// A slot for QObject::connect that runs the given one through Guarded; the signal's arguments
// are passed on when the slot takes them, dropped otherwise:
//   connect(button, &QPushButton::clicked, this, GuardedSlot([this] { btnInicioClick(); }));
template <class F> auto GuardedSlot(F slot)
{
    return [slot = std::move(slot)](auto&&... args) mutable {
        Guarded([&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                slot(std::forward<decltype(args)>(args)...);
            else
                slot();
        });
    };
}
