#pragma once

#include <cstddef>

class KLocalizer;

// The French, Italian and German texts the libraries give their localizers,
// as tables of rows keyed by the English text.
class KLanguageTable {
public:
    // Windows-1252 text; an empty cell has no entry, so the key stands for it.
    struct Row {
        const char* english;
        const char* french;
        const char* italian;
        const char* german;
    };

    // Adds the three languages, then every row's entries in their order: a
    // key set twice keeps its second setting.
    static void fill(KLocalizer& Localizer, const Row* Rows, size_t Count);
    template <size_t N> static void fill(KLocalizer& Localizer, const Row (&Rows)[N]) { fill(Localizer, Rows, N); }
};
