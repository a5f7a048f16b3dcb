#pragma once

#include <QString>

namespace dbdetail {

// The text with every secret of a connection text in it replaced by "***",
// for any message: the password of a URI's user part ("scheme://user:***@host",
// any scheme and any case, the password up to the last '@' so that a raw '/',
// '@' or '?' in it stays hidden) and the value of every secret parameter
// ("password", "sslpassword" or any other key naming a password or a secret,
// in any case, as "?key=...&" of a URI or "key=value" / "key='...'" of a
// keyword string). A text that only looks like a connection text (a misspelt
// scheme, a file name) is masked the same way. Quoted pieces elsewhere in the
// text that come from a secret (libpq echoes parts of a malformed URI, such
// as the host or port it read from a password) are masked too.
QString maskSecrets(const QString &text);

} // namespace dbdetail
