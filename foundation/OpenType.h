// A read-me topic button: opens the reader panel on the topic named by its own caption.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class TextReader;

class OpenType : public Component {
public:
    Ref<TextReader> TR;                      // the reader
    Ref<GameObject> TextShow;                // the reader panel
    std::string Title;                       // the caption, taken at the first frame

    void Start() override;

    void DoOpen();

    static void Describe(Fields<OpenType>& f);

private:
    void ReadCaption();
};

}  // namespace fw
