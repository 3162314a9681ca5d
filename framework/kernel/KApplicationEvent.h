#pragma once

#include "core/KDiskObjectReference.h"
#include "kernel/KEvent.h"

// Activation, quit, documents, clipboard and received data, told to the
// application's hooks by type.
class KApplicationEvent : public KEvent {
    K_DECLARE_CLASS(KApplicationEvent)
public:
    enum Type : int32_t {
        Deactivated = 0,
        Activated = 1,
        QuitRequested = 2,
        OpenDocuments = 3,
        PrintDocuments = 4,
        ClipboardChanged = 5,
        DataReceived = 6,
    };

    KApplicationEvent();
    explicit KApplicationEvent(int32_t type);
    // Not provided: both show the not-implemented notice and copy nothing.
    KApplicationEvent(const KApplicationEvent& other);
    KApplicationEvent& operator=(const KApplicationEvent& other);
    ~KApplicationEvent() override;

    virtual void setDocument(KDiskObjectReference& document);
    virtual void resetDocument();
    // Error 18 through the pointer when there is none.
    KDiskObjectReference& getDocument() const { return document.getObject(); }
    bool hasDocument() const { return document.hasObject(); }
    // Empties P first; false when there is no document.
    bool getDocument(KDiskObjectReferencePtr& P) const;

    KEventReturn dispatch() override;

private:
    KDiskObjectReferencePtr document;
};

K_DECLARE_PTR(KApplicationEvent, KEventPtr);

// The name of the parameter that holds received text.
inline constexpr const char* kReceivedDataParameter = "Received Data";
