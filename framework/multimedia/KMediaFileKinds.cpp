/*
 * Associates sound and movie file extensions with a type code, the creator "TVOD" and a
 * description, skipping extensions that already have an association.
 */
#include "multimedia/KMediaFileKinds.h"

#include "core/KFileType.h"
#include "core/KString.h"

namespace {

struct Kind {
    const char* extension;
    // Each code is four characters long; shorter ones are filled with a trailing space, as in "WMA
    // ".
    const char* macType;
    const char* description;
};

// The extension is the key, so two rows may share a code, as MPG and MPEG do.
const Kind kinds[] = {
    {"AIF", "AIFF", "AIFF Sound File"},
    {"AIFF", "AIFF", "AIFF Sound File"},
    {"WAV", "WAVE", "WAVE Sound File"},
    {"AU", "ULAW", "ULAW Sound File"},
    {"AIFC", "AIFC", "AIFC Sound File"},
    {"SND", "sfil", "System 7 Sound File"},
    {"MP3", "MPG3", "MP3 Audio File"},
    {"MID", "MIDI", "Midi File"},
    {"MIDI", "MIDI", "Midi File"},
    {"WMA", "WMA ", "Windows Media Audio File"},
    {"M4A", "M4A ", "MPEG-4 Audio File"},
    {"MPG", "MPEG", "MPEG Movie File"},
    {"MOV", "MooV", "Quicktime Movie File"},
    {"MPEG", "MPEG", "MPEG Movie File"},
    {"AVI", "VfW ", "AVI Movie File"},
    {"WMV", "WMV ", "Windows Media Video File"},
    {"MP4", "MP4 ", "MPEG-4 Video File"},
};

}

void registerMediaFileKinds()
{
    for (const Kind& k : kinds)
        if (!KFileTypeHandler::hasAssociation(KString(k.extension)))
            KFileTypeHandler::makeAssociation(KString(k.extension), KString("TVOD"), KString(k.macType),
                                              KString(k.description));
}
