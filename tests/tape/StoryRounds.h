/*
 * Puts a fixed sequence of seven elements on a tape and makes the picture and sound files that two
 * of them refer to. addRound takes the file paths but does not create the files, so writePicture
 * and writeSound have to be called for them separately. No state is kept between calls: the Round
 * argument alone shifts the colour and some positions, so the same arguments describe the same
 * round.
 */
#pragma once

// Rounds of the kinds a story is made of, for the long-story checks: a
// page transition, a picture, a stroke, a text read aloud, a sound, a
// sentence spoken and a pause, with the files they play.

#include "app/tape/Stroke.h"
#include "app/tape/Tape.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/TumbalSound.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalText.h"
#include "app/tape/WipeOut.h"
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "multimedia/WaveBytes.h"

#include <filesystem>

namespace storyrounds {

inline KPath pathOf(const std::filesystem::path& P)
{
    KPath path;
    path.setFromNativeString(KString(P.string().c_str()));
    return path;
}

// A 64 x 48 picture of shades, as a BMP file.
inline void writePicture(const std::filesystem::path& File)
{
    // The file type looked up further down needs this association; the check keeps repeated calls
    // from registering it again.
    if (!KFileTypeHandler::hasAssociation(KString("BMP")))
        KFileTypeHandler::makeAssociation(KString("BMP"), KString("????"), KString("????"), KString("BMP"));
    KImagePtr image(new KImage());
    image->create(KGraphicSize(64, 48));
    for (int16_t y = 0; y < 48; ++y)
        for (int16_t x = 0; x < 64; ++x)
            image->getGraphicDevice().setPixel(x, y, KColor(uint16_t(x << 10), uint16_t(y << 10), 0x4000));
    KFileReference ref(pathOf(File));
    ref.setFileTypeID(KFileTypeHandler::getFileTypeID(KString("BMP")));
    image->writeToImageFile(ref);
}

// A mono 16-bit sound at 22050 Hz, never silent.
inline void writeSound(const std::filesystem::path& File, double Seconds)
{
    // The sample count is cut to a whole number before it is doubled, so the byte count stays
    // even: 0.5 seconds gives 11025 samples in 22050 bytes.
    wavebytes::Bytes samples(static_cast<size_t>(Seconds * 22050) * 2);
    // WAV data has the low byte first, so the odd bytes hold the constant high byte 12 and the
    // samples stay between 3075 and 3163.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>(i % 2 ? 12 : 3 + i % 89);
    wavebytes::writeFile(File, wavebytes::pcmWave(1, 22050, 16, samples));
}

// Appends one round; the pause that ends it is returned.
inline TapeObject& addRound(Tape& T, int32_t Transition, const std::filesystem::path& Picture,
    const std::filesystem::path& Sound, int Round = 0)
{
    WipeOutPtr transition(new WipeOut());
    transition->setEffect(Transition);
    // Red runs from 0x2000 in round 0 to 0x8000 in round 6 and starts over in round 7. Together
    // with the cycles of 5 and 3 below, a combination comes back after 105 rounds.
    transition->setColor(KColor(uint16_t(0x2000 + Round % 7 * 0x1000), 0x8000, 0xF000));
    T.insertTapeObject(*transition);

    TumbalImagePtr image(new TumbalImage());
    image->setFileReference(KFileReference(pathOf(Picture)));
    image->setBounds(KGraphicRectangle(int16_t(40 + Round % 5 * 20), 40, 200, 150));
    T.insertTapeObject(*image);

    StrokePtr stroke(new Stroke());
    for (int16_t k = 0; k < 6; ++k)
        stroke->addPoint(int16_t(300 + 20 * k), int16_t(60 + 10 * k + Round % 3 * 10));
    T.insertTapeObject(*stroke);

    TumbalTextPtr text(new TumbalText());
    KTextBlockPtr block(new KTextBlock());
    KThingPtr line(new KTextLine("A fox ran."));
    block->appendLine(static_cast<KTextLine&>(*line));
    text->setTextBlock(block.getObjectPointer());
    text->setBounds(KGraphicRectangle(20, 260, 600, 100));
    text->setUseSpeech(true);
    text->setWaitUntilFinished(true);
    text->setHighlightText(true);
    T.insertTapeObject(*text);

    TumbalSoundPtr sound(new TumbalSound());
    sound->setFileReference(new KFileReference(pathOf(Sound)));
    sound->setWaitUntilFinished(true);
    T.insertTapeObject(*sound);

    TumbalSpeechPtr sentence(new TumbalSpeech());
    sentence->setText(KString("It hid."));
    T.insertTapeObject(*sentence);

    TumbalPausePtr pause(new TumbalPause());
    pause->setDuration(30);
    T.insertTapeObject(*pause);
    // The local pointer lets go on return, so the reference is good for as long as the tape holds
    // the element.
    return *pause;
}

}
