#pragma once
// The screens' writes as qv-probe runs them without a service:
//   qv-probe form NAME CONTEXT_JSON INPUTS_JSON
//     builds the form's fields from CONTEXT (what the opening function is
//     given), fills the inputs from INPUTS (a field key → the text left in a
//     text input, true or false for a toggle, the chosen key for a choice; a
//     key not given keeps the field's initial value), collects the values as
//     the dialog does, applies the form's submit rule and prints
//     {"request": [METHOD, PATH, BODY]}, {"request": null} when nothing is
//     sent, or {"refused": MESSAGE}.
//   qv-probe action NAME CONTEXT_JSON
//     prints {"request": [METHOD, PATH, BODY]} of a write that needs no form.
// PATH carries its query ("?a=b") when the request has one; BODY is null
// without a body. Screens add their forms and actions with the macros below.
#include "probe/probe.h"
#include "core/service/service_request.h"
#include "kit/forms/field.h"

#include <functional>
#include <optional>
#include <vector>

// What a submit rule makes of the collected values.
struct ProbeSubmit
{
    std::optional<ServiceRequest> request;   // none: nothing is sent
    QString refused;                         // set: the form stays open with this message
};

struct ProbeForm
{
    std::function<std::vector<Field>(const Json& context)> fields;
    bool keepEmpty = false;
    std::function<ProbeSubmit(const Json& context, const Json& values)> submit;
    // When set, the dialog's title, printed as "title" beside the outcome.
    std::function<QString(const Json& context)> title;
};

using ProbeAction = std::function<std::optional<ServiceRequest>(const Json& context)>;

namespace Probe {
bool addForm(const char* name, ProbeForm form);
bool addAction(const char* name, ProbeAction action);
// For a form that keeps emptied fields only in some contexts (when editing):
// decides its keep-empty flag from the context instead of the form's own.
bool addFormKeepEmptyRule(const char* name, std::function<bool(const Json& context)> rule);
// [METHOD, PATH (with its query), BODY or null]
Json requestLine(const ServiceRequest& request);
}

#define QV_PROBE_FORM(name, ...) \
    static const bool QV_PROBE_CONCAT(qvProbeForm_, __LINE__) = Probe::addForm(name, __VA_ARGS__)
#define QV_PROBE_ACTION(name, ...) \
    static const bool QV_PROBE_CONCAT(qvProbeAction_, __LINE__) = Probe::addAction(name, __VA_ARGS__)
