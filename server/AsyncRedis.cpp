#include "server/AsyncRedis.h"

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include <charconv>
#include <string>

namespace fw::server {
namespace asio = boost::asio;

namespace {
constexpr auto kReconnectPause = std::chrono::milliseconds(100);
}  // namespace

// The replies of one batch of commands as they come, and who waits for them.
struct AsyncRedis::Batch {
    std::vector<RedisReply> replies;
    size_t remaining = 0;
    bool finished = false;
    std::function<void(std::exception_ptr, std::vector<RedisReply>)> done;
    Metrics* metrics = nullptr;

    void Finish(asio::io_context& io, std::exception_ptr error) {
        if (finished) return;
        finished = true;
        if (metrics) {
            metrics->RedisRoundTrip();
            if (error) metrics->RedisError();
        }
        // Resumed from the loop, never from inside hiredis.
        asio::post(io, [done = std::move(done), error, replies = std::move(replies)]() mutable { done(error, std::move(replies)); });
    }
};

// A hiredis async context and its socket on the loop.
struct AsyncRedis::Link : std::enable_shared_from_this<Link> {
    asio::io_context& io;
    redisAsyncContext* context = nullptr;  // null once hiredis has let go of it
    asio::posix::stream_descriptor socket;
    bool reading = false, writing = false, readArmed = false, writeArmed = false;
    bool connected = false;
    bool writePosted = false, inWrite = false, mustWaitToWrite = false;
    std::shared_ptr<Link> self;  // kept while hiredis holds the context

    explicit Link(asio::io_context& loop) : io(loop), socket(loop) {}

    void ArmRead() {
        readArmed = true;
        socket.async_wait(asio::posix::stream_descriptor::wait_read, [keep = shared_from_this()](boost::system::error_code error) {
            keep->readArmed = false;
            if (error || !keep->context || !keep->reading) return;
            redisAsyncHandleRead(keep->context);
            if (keep->context && keep->reading && !keep->readArmed) keep->ArmRead();
        });
    }
    void ArmWrite() {
        writeArmed = true;
        socket.async_wait(asio::posix::stream_descriptor::wait_write, [keep = shared_from_this()](boost::system::error_code error) {
            keep->writeArmed = false;
            if (error || !keep->context || !keep->writing) return;
            keep->Write();
        });
    }
    // Hands hiredis's buffer to the socket; when the socket took only part of it, waits until it
    // can take more.
    void Write() {
        inWrite = true;
        mustWaitToWrite = false;
        redisAsyncHandleWrite(context);
        inWrite = false;
        if (context && writing && mustWaitToWrite && !writeArmed) ArmWrite();
    }
    // A loopback socket to Redis can nearly always take the bytes, so once connected the commands
    // a loop turn queued are written in one go at the end of that turn, without first asking the
    // reactor whether the socket is writable (an extra epoll round per call).
    void PostWrite() {
        writePosted = true;
        asio::post(io, [keep = shared_from_this()] {
            keep->writePosted = false;
            if (!keep->context || !keep->writing || keep->writeArmed) return;
            keep->Write();
        });
    }

    static Link* Of(void* data) { return static_cast<Link*>(data); }
    static void AddRead(void* data) {
        Link* link = Of(data);
        link->reading = true;
        if (!link->readArmed) link->ArmRead();
    }
    static void DelRead(void* data) { Of(data)->reading = false; }
    static void AddWrite(void* data) {
        Link* link = Of(data);
        link->writing = true;
        if (link->inWrite) link->mustWaitToWrite = true;  // hiredis still holds bytes the socket refused
        else if (!link->connected) { if (!link->writeArmed) link->ArmWrite(); }
        else if (!link->writeArmed && !link->writePosted) link->PostWrite();
    }
    static void DelWrite(void* data) { Of(data)->writing = false; }
    // hiredis frees the context right after this; the socket is hiredis's to close.
    static void Cleanup(void* data) {
        Link* link = Of(data);
        link->reading = link->writing = false;
        link->context = nullptr;
        boost::system::error_code ignored;
        link->socket.cancel(ignored);
        link->socket.release();
        asio::post(link->io, [keep = std::move(link->self)] {});  // let go once hiredis is done with it
    }
};

namespace {

struct Slot {
    std::shared_ptr<AsyncRedis::Batch> batch;
    size_t index;
    asio::io_context* io;
};

// A command in Redis's wire form (an array of bulk strings), written into a buffer the loop
// reuses: hiredis's own formatting of an argument vector builds it with a printf-like routine
// and cost more than the rest of sending the command.
void FormatCommand(const RedisClient::Args& args, std::string& out) {
    const auto appendNumber = [&out](char kind, size_t value) {
        char digits[24];
        digits[0] = kind;
        const auto end = std::to_chars(digits + 1, digits + sizeof digits, value).ptr;
        out.append(digits, static_cast<size_t>(end - digits));
        out += "\r\n";
    };
    out.clear();
    appendNumber('*', args.size());
    for (const auto& arg : args) {
        appendNumber('$', arg.size());
        out += arg;
        out += "\r\n";
    }
}

// hiredis's reader builds each reply as its own tree (a block per element and per text), which
// the server then copied into a RedisReply. Its reader builds the RedisReply instead, in one
// block per reply. The block starts with a redisReply holding the kind and any error text, since
// hiredis itself looks at those of a reply that no command waits for (Redis refusing the
// connection, say) before it drops the connection.
struct ReplyBlock : redisReply {
    RedisReply value;
};

// A new reply or array element of `kind`, and what hiredis keeps for it: the block of a root,
// the element itself inside an array.
struct Placed {
    RedisReply& reply;
    void* handle;
    ReplyBlock* block;  // a root's, else null
};

Placed Place(const redisReadTask* task, RedisReply::Kind kind) {
    if (!task->parent) {
        auto* block = new ReplyBlock{};
        block->type = task->type;
        block->value.kind = kind;
        return {block->value, static_cast<redisReply*>(block), block};
    }
    // A root array's task holds its block; a nested array's task the element itself.
    void* parentObject = task->parent->obj;
    RedisReply& parent = task->parent->parent ? *static_cast<RedisReply*>(parentObject)
                                              : static_cast<ReplyBlock*>(static_cast<redisReply*>(parentObject))->value;
    RedisReply& element = parent.elements[static_cast<size_t>(task->idx)];
    element.kind = kind;
    return {element, &element, nullptr};
}

void* CreateString(const redisReadTask* task, char* text, size_t length) {
    const auto kind = task->type == REDIS_REPLY_ERROR ? RedisReply::Kind::Error
                      : task->type == REDIS_REPLY_STATUS ? RedisReply::Kind::Status : RedisReply::Kind::String;
    const Placed placed = Place(task, kind);
    placed.reply.text.assign(text, length);
    if (placed.block) {
        placed.block->str = placed.reply.text.data();
        placed.block->len = placed.reply.text.size();
    }
    return placed.handle;
}

void* CreateArray(const redisReadTask* task, int elements) {
    const Placed placed = Place(task, RedisReply::Kind::Array);
    placed.reply.elements.resize(static_cast<size_t>(elements));
    return placed.handle;
}

void* CreateInteger(const redisReadTask* task, long long value) {
    const Placed placed = Place(task, RedisReply::Kind::Integer);
    placed.reply.integer = value;
    return placed.handle;
}

void* CreateNil(const redisReadTask* task) { return Place(task, RedisReply::Kind::Nil).handle; }

// Only ever called for a root: the elements go with it.
void FreeBlock(void* object) { delete static_cast<ReplyBlock*>(static_cast<redisReply*>(object)); }

redisReplyObjectFunctions kReplyBlocks = {CreateString, CreateArray, CreateInteger, CreateNil, FreeBlock};

void OnReply(redisAsyncContext*, void* raw, void* data) {
    std::unique_ptr<Slot> slot(static_cast<Slot*>(data));
    auto& batch = *slot->batch;
    if (batch.finished) return;
    if (!raw) return batch.Finish(*slot->io, std::make_exception_ptr(RedisUnavailable("Redis stopped answering")));
    batch.replies[slot->index] = std::move(static_cast<ReplyBlock*>(static_cast<redisReply*>(raw))->value);
    if (--batch.remaining == 0) batch.Finish(*slot->io, nullptr);
}

}  // namespace

AsyncRedis::AsyncRedis(asio::io_context& io, RedisAddress address, std::chrono::milliseconds timeout, Metrics* metrics)
    : io_(io), address_(std::move(address)), timeout_(timeout), metrics_(metrics), watchdog_(io) {}

AsyncRedis::~AsyncRedis() { Drop(); }

void AsyncRedis::Drop() {
    if (!link_) return;
    std::shared_ptr<Link> link = std::move(link_);
    if (link->context) redisAsyncFree(link->context);  // every pending reply is answered null
}

AsyncRedis::Link* AsyncRedis::Connected() {
    if (link_ && link_->context) return link_.get();
    link_.reset();
    if (std::chrono::steady_clock::now() < retryAfter_) return nullptr;
    redisAsyncContext* context = redisAsyncConnect(address_.host.c_str(), address_.port);
    if (!context || context->err) {
        if (context) redisAsyncFree(context);
        retryAfter_ = std::chrono::steady_clock::now() + kReconnectPause;
        return nullptr;
    }
    context->c.reader->fn = &kReplyBlocks;
    auto link = std::make_shared<Link>(io_);
    link->context = context;
    link->self = link;
    link->socket.assign(context->c.fd);
    context->data = link.get();
    context->ev.data = link.get();
    context->ev.addRead = Link::AddRead;
    context->ev.delRead = Link::DelRead;
    context->ev.addWrite = Link::AddWrite;
    context->ev.delWrite = Link::DelWrite;
    context->ev.cleanup = Link::Cleanup;
    redisAsyncSetConnectCallback(context, [](const redisAsyncContext* c, int status) {
        if (status == REDIS_OK) static_cast<Link*>(c->data)->connected = true;
    });
    redisAsyncSetDisconnectCallback(context, [](const redisAsyncContext*, int) {});
    link_ = link;
    return link_.get();
}

void AsyncRedis::Send(const std::vector<Args>& commands, Done done) {
    auto batch = std::make_shared<Batch>();
    batch->replies.resize(commands.size());
    batch->remaining = commands.size();
    batch->done = std::move(done);
    batch->metrics = metrics_;
    Link* link = Connected();
    if (!link) return batch->Finish(io_, std::make_exception_ptr(RedisUnavailable("Redis is not answering")));
    for (size_t i = 0; i < commands.size(); ++i) {
        FormatCommand(commands[i], formatted_);
        auto* slot = new Slot{batch, i, &io_};
        if (redisAsyncFormattedCommand(link->context, OnReply, slot, formatted_.data(), formatted_.size()) != REDIS_OK) {
            delete slot;
            batch->Finish(io_, std::make_exception_ptr(RedisUnavailable("Redis took no command")));
            return Drop();
        }
    }
    // Redis answers a connection's commands in order, so the oldest batch still waiting is always
    // the first to miss its time; one timer for the whole queue costs a call far less than one each.
    while (!waiting_.empty() && Settled(waiting_.front())) waiting_.pop_front();
    waiting_.push_back({batch, link_, std::chrono::steady_clock::now() + timeout_});
    if (!watching_) Watch();
}

bool AsyncRedis::Settled(const Waiting& waiting) {
    const auto batch = waiting.batch.lock();
    return !batch || batch->finished;
}

void AsyncRedis::Watch() {
    while (!waiting_.empty() && Settled(waiting_.front())) waiting_.pop_front();
    watching_ = !waiting_.empty();
    if (!watching_) return;
    watchdog_.expires_at(waiting_.front().deadline);
    watchdog_.async_wait([this](boost::system::error_code error) {
        if (error) return;  // only when the timer goes away with this object
        const auto now = std::chrono::steady_clock::now();
        while (!waiting_.empty()) {
            const Waiting& front = waiting_.front();
            const auto batch = front.batch.lock();
            if (batch && !batch->finished && front.deadline > now) break;
            const auto link = front.link.lock();
            waiting_.pop_front();
            if (!batch || batch->finished) continue;
            batch->Finish(io_, std::make_exception_ptr(RedisUnavailable("Redis did not answer in time")));
            if (link && link == link_) {
                Drop();
                retryAfter_ = now + kReconnectPause;
            }
        }
        Watch();
    });
}

asio::awaitable<std::vector<RedisReply>> AsyncRedis::Exchange(const std::vector<Args>& commands) {
    co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(std::exception_ptr, std::vector<RedisReply>)>(
        [this, &commands](auto handler) {
            auto shared = std::make_shared<decltype(handler)>(std::move(handler));
            Send(commands, [shared](std::exception_ptr error, std::vector<RedisReply> replies) { (*shared)(error, std::move(replies)); });
        },
        asio::use_awaitable);
}

}  // namespace fw::server
