// Loads arbitrary bytes as a project document with every tape class
// registered, looks for its media, shows its pictures, transitions and
// texts on a small page, copies the story, writes it and reads it back; then
// the same bytes as an actor file, whose movements are played, saved and read
// back, and as a sound-highlight file, written and read back. A damaged
// project must give a clean failure or a partial read: no crash, hang,
// huge allocation or fatal stop, and a tape whose position stays inside it.
#include "animation/KSpriteSystem.h"
#include "animation/KSpriteLayer.h"
#include "app/actors/Actor.h"
#include "app/tape/ActorAction.h"
#include "app/tape/ActorMotion.h"
#include "app/setup/ProgramClasses.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeMediaFile.h"
#include "app/tape/WipeOut.h"
#include "core/KStringBag.h"
#include "graphics/KImage.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KDirectory.h"
#include "kernel/KDocument.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "speechextras/KSoundHiliteMedia.h"

#include "FuzzScratch.h"
#include "FuzzStartup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string inputPath;
std::string outputPath;
std::string mediaPath;
std::string actorOutputPath;
std::string highlightOutputPath;

// Every missing file is ignored: nobody answers a dialog here.
int32_t ignoreMissingFile(KFileReference&) { return 2; }

// Pictures and transitions played on a page of 64 x 48; a transition's
// steps are bounded by the page, so it must end.
void showPictures(Tape& T)
{
    KSpriteSystemPtr page(new KSpriteSystem());
    auto* background = new KImage();
    background->create(KGraphicSize(64, 48));
    page->setBackgroundImage(background);
    T.setSpriteSystem(*page);
    KPath media;
    media.setFromNativeString(KString(mediaPath.c_str()));
    T.locateMediaFiles(media);
    KThingPtr names(T.collectMediaFiles());
    for (int32_t i = 0; i < T.getSize(); ++i) {
        TapeObjectPtr element(T.getTapeObjectAt(i));
        const int32_t type = element->getType();
        if (type == TapeObject::kText) {
            // Drawn as the page and the editor draw it; never read aloud:
            // no media run here.
            KImagePtr scratch(new KImage());
            scratch->create(KGraphicSize(64, 48));
            const KGraphicRectangle all(0, 0, 64, 48);
            element->render();
            element->drawHighlight(scratch->getGraphicDevice(), all, all);
            element->drawMask(scratch->getGraphicDevice(), all, all);
            continue;
        }
        if (type != TapeObject::kImage && type != TapeObject::kWipeOut)
            continue;
        element->render();
        element->start();
        if (auto* transition = dynamic_cast<WipeOut*>(element.getObjectPointer())) {
            int32_t polls = 0;
            while (transition->isUncovering() && ++polls < 200)
                transition->poll();
            if (transition->isUncovering())
                std::abort();
        }
        element->end();
    }
    T.clearCurrentTapeObject();
    T.clearSpriteSystem();
}

// The actor elements played, rendered and replayed with an actor of each
// name they use on a page layer. An action of unknown kind or actor, and a
// motion without its actor or points, must end at once; the others within
// a bounded number of polls or not, but cleanly.
void playActorElements(Tape& T)
{
    KSpriteLayerPtr layer(new KSpriteLayer());
    T.setActorLayer(*layer);
    for (int32_t i = 0; i < T.getSize() && i < 64; ++i) {
        KString name;
        if (auto* action = dynamic_cast<ActorAction*>(&T.getTapeObjectAt(i)))
            name = action->getActorName();
        else if (auto* motion = dynamic_cast<ActorMotion*>(&T.getTapeObjectAt(i)))
            name = motion->getActorName();
        if (name.isEmpty() || (i % 2 == 1) || T.getActorList().hasName(name))
            continue;
        ActorPtr actor(new Actor());
        actor->setName(name);
        T.getActorList().putNamedObject(name, *actor, true);
    }
    for (int32_t i = 0; i < T.getSize(); ++i) {
        TapeObjectPtr element(T.getTapeObjectAt(i));
        const int32_t type = element->getType();
        if (type != TapeObject::kActorAction && type != TapeObject::kActorMotion)
            continue;
        T.setCurrentTapeObject(*element);
        element->start();
        ActorPtr actor;
        if (auto* action = dynamic_cast<ActorAction*>(element.getObjectPointer())) {
            const int32_t kind = action->getKind();
            const bool known = T.findActor(action->getActorName(), actor);
            if ((kind < 1 || kind > 6 || !known) && T.hasPlayingObject())
                std::abort();
        } else if (auto* motion = dynamic_cast<ActorMotion*>(element.getObjectPointer())) {
            if ((motion->getPointCount() == 0 || !T.findActor(motion->getActorName(), actor)) && T.hasPlayingObject())
                std::abort();
        }
        for (int32_t k = 0; k < 64 && T.hasPlayingObject(); ++k)
            element->poll();
        T.clearCurrentTapeObject();
        element->end();
        element->render();
        KString movement;
        element->replay(movement);
        KStringBag names;
        element->collectMediaFiles(names);
        for (int32_t n = 0; n < names.getSize(); ++n)
            element->referencesFile(static_cast<const KString&>(names.getAt(n)));
    }
    T.goToPosition(T.getSize());
    T.rebuildSceneAtPosition();
    T.clearActorLayer();
    T.removeAllActors();
}

KFileReferencePtr referenceTo(const std::string& path)
{
    KPath p;
    p.setFromNativeString(KString(path.c_str()));
    return KFileReferencePtr(new KFileReference(p));
}

// The story of the document at Path, or null.
Tape* loadStory(const std::string& Path, KDocument& Document)
{
    KFileReferencePtr ref = referenceTo(Path);
    Document.setFileReference(*ref);
    Document.setTypeCode(0x54554446);
    Document.setVersion(3);
    if (!Document.load() || !Document.hasName(KString("Tape")))
        return nullptr;
    return dynamic_cast<Tape*>(&Document.getNamedObject(KString("Tape")));
}

void check(const Tape& T)
{
    if (T.getPosition() < 0 || T.getPosition() > T.getSize())
        std::abort();
    for (int32_t i = 0; i < T.getSize(); ++i)
        if (&T.getTapeObjectAt(i).getOwner() != &T)
            std::abort();
}

void checkFrames(const Actor& A)
{
    for (int32_t s = 0; s < A.getSequenceCount(); ++s)
        for (int32_t f = 0; f < A.getSequenceAt(s).getFrameCount(); ++f) {
            const Tape& frame = A.getFrame(s, f);
            if (&frame.getActor() != &A)
                std::abort();
            check(frame);
        }
}

// Frames are rendered only when small: a frame's picture may lawfully be
// far larger than the run's memory limit.
void playActor(const std::string& Path)
{
    ActorPtr actor(new Actor());
    KPath media;
    media.setFromNativeString(KString(mediaPath.c_str()));
    bool locate = true;
    if (!actor->load(*referenceTo(Path), KDirectory(media), locate))
        return;
    checkFrames(*actor);
    actor->computeBounds();
    const KGraphicRectangle b = actor->getActorBounds();
    if (int64_t(b.getWidth()) * b.getHeight() <= (int64_t(1) << 16)) {
        for (int32_t s = 0; s < actor->getSequenceCount() && s < 4; ++s) {
            actor->playSequence(actor->getSequenceAt(s).getName());
            for (int32_t k = 0; k < 8; ++k) {
                actor->handleTimer(actor->getTimer());
                const int32_t c = actor->getCurrentFrame();
                if (c < actor->getFirstFrame() || c > std::max(actor->getFirstFrame(), actor->getLastFrame()))
                    std::abort();
            }
        }
    }
    actor->discardImages();
    if (!actor->save(*referenceTo(actorOutputPath)))
        return;
    ActorPtr back(new Actor());
    bool noLocate = false;
    if (!back->load(*referenceTo(actorOutputPath), KDirectory(media), noLocate)
        || back->getSequenceCount() != actor->getSequenceCount())
        std::abort();
    checkFrames(*back);
    back->discardImages();
}

// A sound-highlight file as the player reads it: the duration, then the
// medium. Its markers lie inside the text, and survive a write and a read.
void readHighlight(const std::string& Path)
{
    int32_t duration = 0;
    KSoundHiliteMediaPtr medium(new KSoundHiliteMedia());
    {
        KPath p;
        p.setFromNativeString(KString(Path.c_str()));
        KFile in(p);
        in.open();
        if (!in.isOpen())
            std::abort();
        in.readLong(duration);
        medium->readFromFile(in);
        in.close();
    }
    const KBag& markers = medium->getMarkers();
    for (int32_t i = 0; i < markers.getSize(); ++i)
        if (!dynamic_cast<const KSoundHiliteMarker*>(&markers[i]))
            std::abort();
    KSoundHiliteMediaPtr copy(new KSoundHiliteMedia(*medium));
    if (copy->getMarkers().getSize() != markers.getSize())
        std::abort();
    KPath out;
    out.setFromNativeString(KString(highlightOutputPath.c_str()));
    {
        KFile f(out);
        f.create();
        f.open();
        f.writeLong(duration);
        copy->writeToFile(f, 1);
        f.close();
    }
    KSoundHiliteMediaPtr back(new KSoundHiliteMedia());
    KFile in(out);
    in.open();
    int32_t again = 0;
    in.readLong(again);
    back->readFromFile(in);
    in.close();
    if (again != duration || back->getMarkers().getSize() != markers.getSize() || !(back->getText() == copy->getText()))
        std::abort();
}

// The picture the seeds' image elements name, so that they show one: 2 x 2,
// 24 bits.
void writeMediaPicture(const std::string& Path)
{
    const uint8_t bmp[] = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0,
        0, 0, 0, 16, 0, 0, 0, 19, 11, 0, 0, 19, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0,
        0, 255, 0, 0, 255, 255, 255, 0, 0
    };
    fuzzscratch::writeInput(Path, bmp, sizeof bmp);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzstartup::enterAsTheProgram();
    bindProgramClasses();
    registerProgramClasses();
    fuzzstartup::makeProgramLibraries();
    const std::string folder = fuzzscratch::makeFolder("kelvaro-fuzz-project-");
    inputPath = folder + "/input.TPD";
    outputPath = folder + "/output.TPD";
    mediaPath = folder + "/Media/";
    actorOutputPath = folder + "/output.ACT";
    highlightOutputPath = folder + "/output.SHI";
    std::filesystem::create_directories(mediaPath);
    writeMediaPicture(mediaPath + "Pic.bmp");
    TapeMediaFile::setQuestion(&ignoreMissingFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzscratch::writeInput(inputPath, data, size);

    playActor(inputPath);
    readHighlight(inputPath);

    KDocumentPtr document(new KDocument());
    Tape* story = loadStory(inputPath, *document);
    if (!story)
        return 0;
    TapePtr keep(story);
    check(*story);
    showPictures(*story);
    playActorElements(*story);
    TapePtr copy(new Tape(*story));
    check(*copy);
    story->getBounds();
    story->goToPosition(story->getSize());
    KDocumentPtr out(new KDocument());
    KFileReferencePtr ref = referenceTo(outputPath);
    out->setFileReference(*ref);
    out->setTypeCode(0x54554446);
    out->setVersion(3);
    out->putNamedObject(KString("Tape"), *copy, true);
    if (!out->save())
        return 0;
    out->removeAll();
    KDocumentPtr again(new KDocument());
    Tape* back = loadStory(outputPath, *again);
    if (!back || back->getSize() != copy->getSize())
        std::abort();
    return 0;
}
