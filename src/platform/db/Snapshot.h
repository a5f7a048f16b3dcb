#pragma once

class Database;

// One view of the database for a piece of work that runs many statements (a
// report run: its summary, every group's details, the lists it writes and
// reads back). While a Snapshot is held, every statement on the connection
// sees the database as it stood at one moment, plus what the work wrote
// itself; commits of other sessions made meanwhile stay out of it.
//
//  - PostgreSQL, no transaction open: a REPEATABLE READ transaction of its
//    own; the moment is that of its first statement. readOnlyFromHere() makes
//    the rest of it read-only.
//  - SQLite, no transaction open: a deferred transaction; its first read takes
//    the read lock and keeps it to the end. (With a rollback journal, another
//    connection's commit waits until then; with WAL it does not.)
//  - A transaction the host already has open: a savepoint of it. The host's
//    work is neither committed nor rolled back, and the view is the host's
//    transaction's (one snapshot on SQLite and under REPEATABLE READ or
//    SERIALIZABLE on PostgreSQL, a new one per statement under READ
//    COMMITTED, which a begun transaction cannot change).
//
// Ending commits the transaction of its own (the work's own rows stay, as
// with statements committed one by one) or releases the savepoint. When the
// database has failed the transaction (a PostgreSQL statement that failed
// inside it), ending rolls it back, or back to the savepoint so that the
// host's transaction can go on.
class Snapshot
{
public:
    // Throws DatabaseError when the database refuses to begin (a host's
    // transaction that has already failed, a connection that is gone).
    explicit Snapshot(Database &db);
    ~Snapshot();
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;

    // No statement from here on may write (PostgreSQL, a transaction of its
    // own; a host's transaction is left as the host began it). Throws
    // DatabaseError.
    void readOnlyFromHere();

    // Ends it now; the destructor does the same. Never throws: what could be
    // left to undo is only the work's own rows.
    void end() noexcept;

    bool isHeld() const { return m_kind != Kind::None; }
    bool insideHostTransaction() const { return m_kind == Kind::Savepoint; }
    // The database refuses every further statement of the transaction (a
    // PostgreSQL statement failed inside it): nothing more can be read in it.
    bool isBroken() const;

private:
    enum class Kind { None, Transaction, Savepoint };
    Database &m_db;
    Kind m_kind = Kind::None;
};
