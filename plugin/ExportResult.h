#pragma once

#include <functional>

// Runs the body of an export: an exception becomes a result code of ProducaoAutomatizada.h and
// the text that LibLastError returns; success clears that text.
int RunExport(const std::function<void()>& body) noexcept;
const char* LastExportError() noexcept;
