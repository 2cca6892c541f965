// The C++ library's failure paths, replaced for the program alone. The library's own build their
// messages in its narrow and copy-on-write strings and so bring in about 50 KB of string and
// exception code that nothing else here uses. Every one of these failures reaches the window
// procedure's barrier, which reports what it did not foresee in one sentence either way.
#include <cstdlib>
#include <exception>
#include <new>

#if defined(__GLIBCXX__)

namespace {

// A check of the library failed: an index or an argument out of its range, a fault of ours.
class LibraryCheckFailed : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "library check failed"; }
};

} // namespace

namespace std {

void __throw_bad_alloc() {
    throw bad_alloc();
}

void __throw_bad_array_new_length() {
    throw bad_array_new_length();
}

// A string or array longer than it may be: no memory would hold it.
void __throw_length_error(const char*) {
    throw bad_alloc();
}

void __throw_logic_error(const char*) {
    throw LibraryCheckFailed();
}

void __throw_out_of_range_fmt(const char*, ...) {
    throw LibraryCheckFailed();
}

} // namespace std

// The library's default handler names the exception with its demangler, 45 KB that a program
// which catches everything at its window procedures never needs.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
} // namespace __gnu_cxx

#endif
