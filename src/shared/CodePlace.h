// Where a call was made: the caller's file, line and function, taken at the call as a default
// argument (`CodePlace where = CodePlace::current()`). std::source_location does the same, but
// the per-source check's clang lacks the builtin that libstdc++ builds it on.
#pragma once

namespace tarn {

struct CodePlace {
    const char* file = "";
    unsigned lineNumber = 0;
    const char* function = "";

    static constexpr CodePlace current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                       const char* function = __builtin_FUNCTION()) noexcept
    {
        return CodePlace{file, line, function};
    }
    constexpr const char* file_name() const noexcept { return file; }
    constexpr unsigned line() const noexcept { return lineNumber; }
    constexpr const char* function_name() const noexcept { return function; }
};

} // namespace tarn
