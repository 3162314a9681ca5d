#pragma once

#include <cstdint>

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"

// Opens and closes the movie engines: 1 the movie toolbox, 2 the movie
// streams. Movies load only on an engine of the open set. GUI thread only.
class KMovieSupport : public KThing {
    K_DECLARE_CLASS(KMovieSupport)
public:
    enum Engine : uint32_t {
        QuickTimeEngine = 1,
        StreamEngine = 2,
    };

    KMovieSupport() = default;
    ~KMovieSupport() override;

    static void createMovieSupport();
    static void releaseMovieSupport();
    static KMovieSupport& getMovieSupport();
    static bool hasMovieSupport();

    void setEngines(uint32_t flags) { engines = flags; }
    uint32_t getEngines() const { return engines; }
    uint32_t getOpenEngines() const { return openEngines; }
    bool isEngineAvailable(uint32_t engine) const;
    // An engine is open and the movie layer under both engines is there.
    // The engines open at start-up without decoding anything; this asks
    // for the decoders, so it is for the first use of a movie.
    bool canPlayMovies() const;
    void open();
    void close();
    void getFileExtensions(KBag& out) const;

private:
    uint32_t engines = QuickTimeEngine;
    uint32_t openEngines = 0;
};

K_DECLARE_PTR(KMovieSupport, KThingPtr);
