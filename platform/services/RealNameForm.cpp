/*
 * Builds the form from its template under the scene's canvas and wires its two buttons. A press on
 * submit reads both fields, calls the callback and starts ShowProblem, which waits for the answer
 * and writes a refusal or an error into the form. Both look the form up through a Ref, since it
 * may be gone by the time they run.
 */
#include "platform/services/RealNameForm.h"

#include <utility>

#include "platform/engine/World.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

const char* const kCanvas = "Canvas";
const char* const kFormTemplate = "Prefabs/Compliance/RealNameForm";
const char* const kNamePath = "Panel/Name";
const char* const kIdPath = "Panel/Id";
const char* const kProblemPath = "Panel/Problem";
const char* const kSubmitPath = "Panel/Submit";
const char* const kClosePath = "Panel/Close";

template <class T>
T* ChildComponent(GameObject& root, const char* path) {
    // A missing child or component gives null, and callers test for it, so a template lacking one
    // still shows.
    Transform* t = root.transform().Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

Task<void> ShowProblem(Async<ServiceResult<RealNameCheck>> answer, Ref<GameObject> where) {
    const ServiceResult<RealNameCheck> result = co_await answer;
    GameObject* form = where.Get();
    // After an accepted number the service may have closed the form before this resumes.
    if (!form) co_return;
    Text* problem = ChildComponent<Text>(*form, kProblemPath);
    if (!problem) co_return;
    if (!result.Ok()) problem->text = result.Error().message;
    else if (!result.Value().accepted) problem->text = result.Value().problem;
}

}  // namespace

GameObject* ShowRealNameForm(RealNameSubmit submit, std::function<void()> close, std::string& error) {
    GameObject* canvas = Find(kCanvas);
    // An empty Prefab covers both a missing canvas and a missing template, so the one test of
    // `form` below catches either.
    const Prefab formTemplate = canvas ? Resources::LoadTemplate(kFormTemplate) : Prefab();
    GameObject* form = formTemplate ? Instantiate(formTemplate, canvas->transform()) : nullptr;
    if (!form) {
        error = std::string("实名认证表单无法显示 (") + (canvas ? kFormTemplate : "no Canvas") + ")";
        return nullptr;
    }
    if (InputField* name = ChildComponent<InputField>(*form, kNamePath)) name->Focus();  // ready to type
    Ref<GameObject> formRef(form);
    if (Button* button = ChildComponent<Button>(*form, kSubmitPath)) {
        button->AddListener([submit = std::move(submit), formRef] {
            GameObject* f = formRef.Get();
            if (!f) return;
            InputField* name = ChildComponent<InputField>(*f, kNamePath);
            InputField* id = ChildComponent<InputField>(*f, kIdPath);
            // Cleared before `submit` runs, so an old refusal does not stand there while the new
            // answer is awaited.
            if (Text* problem = ChildComponent<Text>(*f, kProblemPath)) problem->text.clear();
            Spawn(ShowProblem(submit(name ? name->text : "", id ? id->text : ""), formRef));
        });
    }
    if (Button* button = ChildComponent<Button>(*form, kClosePath)) button->AddListener(std::move(close));
    return form;
}

}  // namespace fw
