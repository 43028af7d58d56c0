#pragma once
// Fake loaders for paged lists and record loaders: every call waits for an
// answer the test releases when it chooses, in any order.
#include "core/base/json.h"
#include "kit/lists/paged_list_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <exception>
#include <memory>
#include <vector>

// One pending answer of a fake loader.
class PendingAnswer : public QObject
{
    Q_OBJECT
public:
    int offset = 0;
    int limit = 0;

    void answer(Json reply);
    void fail(std::exception_ptr error);
    void fail(QString message); // an ApiError with status 503
    QCoro::Task<Json> wait();

Q_SIGNALS:
    void released();

private:
    Json m_reply;
    std::exception_ptr m_error;
};

// The answer of `p`, keeping it alive until released.
QCoro::Task<Json> awaitAnswer(std::shared_ptr<PendingAnswer> p);

// A page loader that records every call; each waits for the test to answer it.
struct FakePages
{
    std::vector<std::shared_ptr<PendingAnswer>> calls;

    PagedListState::Loader loader();
    std::shared_ptr<PendingAnswer> last() const { return calls.back(); }
};
