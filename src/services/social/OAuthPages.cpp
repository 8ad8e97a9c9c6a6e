/*
 * Serves the browser pages and the token endpoint of an authorisation-code sign-in. The pages keep
 * nothing on the server: the checked request travels through hidden form fields and is checked
 * again on each submit. A successful sign-in or sign-up stores a grant under the digest of a new
 * code and redirects the browser with the code itself; token() later removes that grant, compares
 * it with what the program sends and only then issues an access token. The grants are the state
 * shared between requests, and the mutex guards them.
 */
#include "services/social/OAuthPages.h"

#include "protocol/social/SocialProtocol.h"
#include "protocol/social/UrlEncoding.h"
#include "services/auth/SecretTokens.h"
#include "services/http/HttpError.h"
#include "services/http/HtmlText.h"
#include "services/http/JsonRoutes.h"
#include "services/http/Router.h"
#include "services/social/SocialNetwork.h"
#include "services/storage/ServiceClock.h"

#include <sodium.h>

#include <algorithm>

namespace pool::services::social {

namespace oauth = pool::protocol::social::oauth;
using pool::protocol::social::urlEncoded;
using nlohmann::json;

namespace {

constexpr std::size_t kMaxParameter = 512;

// Tests the alphabet only, so an empty text passes and the caller must check the length. Taking
// unsigned char matters because isalnum is undefined for negative values.
bool isBase64Url(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

http::HttpError badRequest(const std::string& message) { return http::HttpError(400, "invalid_request", message); }

/// The request's authorisation parameters, checked; 400 for anything a program could not mean.
AuthorizeRequest authorizeRequestOf(const http::Request& req) {
    AuthorizeRequest r{req.param("client_id"), req.param("redirect_uri"), req.param("code_challenge"),
                       req.param("state"), req.param("scope")};
    for (const std::string* p : {&r.clientId, &r.redirectUri, &r.codeChallenge, &r.state, &r.scope})
        if (p->size() > kMaxParameter) throw badRequest("a parameter is too long");
    if (req.param("response_type") != "code") throw badRequest("response_type must be code");
    if (req.param("code_challenge_method") != "S256") throw badRequest("code_challenge_method must be S256");
    if (r.clientId.empty()) throw badRequest("client_id is missing");
    // Cancelling and succeeding both redirect to this address, so each page handler calls this
    // function before doing anything else.
    if (!isLoopbackRedirect(r.redirectUri)) throw badRequest("redirect_uri must be a loopback address of this machine");
    // A SHA-256 digest has 32 bytes, or 256 bits; at 6 bits a character that makes 43 characters
    // without padding, hence the lower limit.
    if (r.codeChallenge.size() < 43 || r.codeChallenge.size() > 128 || !isBase64Url(r.codeChallenge))
        throw badRequest("code_challenge must be 43 to 128 base64url characters");
    // The state goes back unchanged with the redirect, which lets the program match the answer to
    // its own request.
    if (r.state.empty()) throw badRequest("state is missing");
    return r;
}

// Carries the request through the form so that the POST handler can rebuild it with
// authorizeRequestOf. The values come from the query and sit inside quoted attributes, so they
// have to be escaped.
std::string hiddenFields(const AuthorizeRequest& r) {
    std::string out;
    auto field = [&out](const char* name, const std::string& value) {
        out += "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + http::escapeHtml(value) + "\">";
    };
    // These two are not kept in AuthorizeRequest because only one value is accepted, but the check
    // on submit demands them again.
    field("response_type", "code");
    field("code_challenge_method", "S256");
    field("client_id", r.clientId);
    field("redirect_uri", r.redirectUri);
    field("code_challenge", r.codeChallenge);
    field("state", r.state);
    field("scope", r.scope);
    return out;
}

// Holds the same seven parameters as hiddenFields, for the link from one page to the other. A
// parameter added to the checks has to be added in both places.
std::string queryOf(const AuthorizeRequest& r) {
    return "response_type=code&code_challenge_method=S256&client_id=" + urlEncoded(r.clientId) +
           "&redirect_uri=" + urlEncoded(r.redirectUri) + "&code_challenge=" + urlEncoded(r.codeChallenge) +
           "&state=" + urlEncoded(r.state) + "&scope=" + urlEncoded(r.scope);
}

// Escapes the title but inserts the body as it is, so callers must escape any outside text they
// put into it.
std::string page(const std::string& title, const std::string& body) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + http::escapeHtml(title) +
           "</title><style>body{font-family:sans-serif;background:#1d3b6e;color:#222;display:flex;justify-content:center;"
           "padding-top:8vh}main{background:#fff;border-radius:14px;padding:28px 36px;width:340px;box-shadow:0 8px 30px "
           "#0006}h1{font-size:22px;color:#1d3b6e}label{display:block;margin-top:12px;font-size:14px}input[type=text],"
           "input[type=password]{width:100%;padding:8px;font-size:16px;box-sizing:border-box}button{margin-top:18px;"
           "padding:10px 18px;font-size:16px;border:0;border-radius:8px;background:#2f6fd6;color:#fff}button.cancel{"
           "background:#888}.error{color:#b00020;margin-top:10px}</style></head><body><main>" +
           body + "</main></body></html>";
}

void sendPage(http::Response& res, int status, const std::string& html) {
    res.status = status;
    res.setHeader("Cache-Control", "no-store");
    // Keeps browsers from showing the password form inside a frame of another page.
    res.setHeader("X-Frame-Options", "DENY");
    res.setContent(html, "text/html; charset=utf-8");
}

std::string signInPage(const AuthorizeRequest& r, const std::string& error) {
    std::string body = "<h1>Sign in</h1><p>A game asks to use your name and picture.</p><form method=\"post\" action=\"" +
                       std::string(oauth::kAuthorize) + "\">" + hiddenFields(r) +
                       "<label>User name<input type=\"text\" name=\"username\" autocomplete=\"username\"></label>"
                       "<label>Password<input type=\"password\" name=\"password\" autocomplete=\"current-password\"></label>";
    if (!error.empty()) body += "<p class=\"error\">" + http::escapeHtml(error) + "</p>";
    // The pressed button arrives as "action", which is how the handler recognises a cancel. The
    // query is URL-encoded value by value and then HTML-escaped as a whole, since its "&"
    // separators stand in an attribute.
    body += "<button type=\"submit\" name=\"action\" value=\"signin\">Sign in</button> "
            "<button class=\"cancel\" type=\"submit\" name=\"action\" value=\"cancel\">Cancel</button></form>"
            "<p><a href=\"" + std::string(oauth::kSignUp) + "?" + http::escapeHtml(queryOf(r)) + "\">Make an account</a></p>";
    return page("Sign in", body);
}

std::string signUpPage(const AuthorizeRequest& r, const std::string& error) {
    std::string body = "<h1>Make an account</h1><form method=\"post\" action=\"" + std::string(oauth::kSignUp) + "\">" +
                       hiddenFields(r) +
                       "<label>User name<input type=\"text\" name=\"username\"></label>"
                       "<label>First name<input type=\"text\" name=\"first_name\"></label>"
                       "<label>Password (6 or more characters)<input type=\"password\" name=\"password\"></label>";
    if (!error.empty()) body += "<p class=\"error\">" + http::escapeHtml(error) + "</p>";
    body += "<button type=\"submit\" name=\"action\" value=\"signup\">Make the account and sign in</button> "
            "<button class=\"cancel\" type=\"submit\" name=\"action\" value=\"cancel\">Cancel</button></form>";
    return page("Make an account", body);
}

// Browsers follow a 302 answer to a form post with a GET, so the password is not sent on to the
// program. The address may hold a one-time code, hence no-store.
void redirectTo(http::Response& res, const std::string& url) {
    res.status = 302;
    res.setHeader("Location", url);
    res.setHeader("Cache-Control", "no-store");
    res.setContent("", "text/plain");
}

// An address ending in "/cb" gains "?code=...", one ending in "/cb?x=1" gains "&code=...".
// Appending at the end works because isLoopbackRedirect refuses fragments.
std::string withQuery(const std::string& uri, const std::string& query) {
    return uri + (uri.find('?') == std::string::npos ? "?" : "&") + query;
}

void sendTokenError(http::Response& res, const std::string& code, const std::string& message) {
    http::sendJson(res, 400, {{"error", code}, {"error_description", message}});
}

}  // namespace

bool isLoopbackRedirect(const std::string& uri) {
    // The address is later written into a Location header, where a line break would end the
    // header, so white space, quotes, angle brackets and backslashes are refused outright.
    if (uri.find('#') != std::string::npos || uri.find_first_of(" \t\r\n\"'<>\\") != std::string::npos) return false;
    for (std::string_view host : {"http://127.0.0.1:", "http://[::1]:"}) {
        if (!uri.starts_with(host)) continue;
        std::size_t at = host.size(), end = at;
        while (end < uri.size() && std::isdigit(static_cast<unsigned char>(uri[end]))) ++end;
        // At most five digits keeps stoi from overflowing; 65536 still passes here and is refused
        // by the range check below.
        if (end == at || end - at > 5) return false;
        int port = std::stoi(uri.substr(at, end - at));
        return port > 0 && port <= 65535 && (end == uri.size() || uri[end] == '/');
    }
    return false;
}

std::string s256Challenge(const std::string& verifier) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
    // The length macro counts the terminating zero, 43 + 1 = 44, so the buffer can be returned as
    // a C string.
    char text[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, digest, sizeof digest, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return text;
}

// The handlers capture this object by pointer, so it must stay alive and in place for as long as
// the router can call them.
void OAuthPages::addRoutes(http::Router& router) {
    router.get(std::string(oauth::kAuthorize), [this](const http::Request& q, http::Response& r) { showSignIn(q, r); });
    router.post(std::string(oauth::kAuthorize), [this](const http::Request& q, http::Response& r) { signIn(q, r); });
    router.get(std::string(oauth::kSignUp), [this](const http::Request& q, http::Response& r) { showSignUp(q, r); });
    router.post(std::string(oauth::kSignUp), [this](const http::Request& q, http::Response& r) { signUp(q, r); });
    router.post(std::string(oauth::kToken), [this](const http::Request& q, http::Response& r) { token(q, r); });
}

void OAuthPages::showSignIn(const http::Request& req, http::Response& res) {
    sendPage(res, 200, signInPage(authorizeRequestOf(req), ""));
}

void OAuthPages::showSignUp(const http::Request& req, http::Response& res) {
    sendPage(res, 200, signUpPage(authorizeRequestOf(req), ""));
}

void OAuthPages::signIn(const http::Request& req, http::Response& res) {
    AuthorizeRequest request = authorizeRequestOf(req);
    // Tested before the credentials, so cancelling works with empty fields. The program gets
    // access_denied together with its state.
    if (req.param("action") == "cancel")
        return redirectTo(res, withQuery(request.redirectUri, "error=access_denied&state=" + urlEncoded(request.state)));
    try {
        SocialUser user = network_.checkPassword(req.param("username"), req.param("password"));
        redirectWithCode(request, user.userId, res);
    } catch (const http::HttpError& error) {
        // An unavailable service must not look like a wrong password, so 503 goes on to the
        // caller. Other HttpErrors give one fixed text, which does not tell whether the name or
        // the password was at fault.
        if (error.status() == 503) throw;
        sendPage(res, 401, signInPage(request, "Wrong user name or password."));
    }
}

void OAuthPages::signUp(const http::Request& req, http::Response& res) {
    AuthorizeRequest request = authorizeRequestOf(req);
    if (req.param("action") == "cancel")
        return redirectTo(res, withQuery(request.redirectUri, "error=access_denied&state=" + urlEncoded(request.state)));
    try {
        // A new user goes straight on to a code, without a second password check.
        std::string userId = network_.addUser(req.param("username"), req.param("password"), req.param("first_name"));
        redirectWithCode(request, userId, res);
    } catch (const http::HttpError& error) {
        if (error.status() == 503) throw;
        // Unlike signIn, this shows the error's own status and message, so the user learns why the
        // account was refused. The page escapes the text.
        sendPage(res, error.status(), signUpPage(request, error.what()));
    }
}

void OAuthPages::redirectWithCode(const AuthorizeRequest& request, const std::string& userId, http::Response& res) {
    std::string code = randomToken();
    std::int64_t now = clock_.nowSeconds();
    {
        std::lock_guard lock(mutex_);
        // Expired grants are cleared only when a new code is made, so one may linger in the map
        // until then; token() therefore checks the expiry itself.
        std::erase_if(grants_, [now](const auto& entry) { return entry.second.expiresAt <= now; });
        // Only the digest is kept, while the code itself goes to the browser. The whole request is
        // stored for comparison in token(). A code made at second 1000 expires at 1300.
        grants_[sha256Hex(code)] = {userId, request, now + kCodeSeconds};
    }
    redirectTo(res, withQuery(request.redirectUri, "code=" + urlEncoded(code) + "&state=" + urlEncoded(request.state)));
}

void OAuthPages::token(const http::Request& req, http::Response& res) {
    if (req.param("grant_type") != "authorization_code")
        return sendTokenError(res, "unsupported_grant_type", "grant_type must be authorization_code");
    std::string code = req.param("code"), verifier = req.param("code_verifier");
    if (code.empty() || code.size() > kMaxParameter) return sendTokenError(res, "invalid_request", "code is missing");
    if (verifier.size() < 43 || verifier.size() > 128)
        return sendTokenError(res, "invalid_request", "code_verifier must have 43 to 128 characters");
    Grant grant;
    {
        // Finding and erasing under one lock means that two simultaneous exchanges of a code
        // cannot both succeed. The copy lets the later checks and issueToken run without the lock.
        std::lock_guard lock(mutex_);
        auto it = grants_.find(sha256Hex(code));
        if (it == grants_.end()) return sendTokenError(res, "invalid_grant", "the code is unknown or already used");
        grant = it->second;
        grants_.erase(it);  // good once, whatever follows
    }
    // The end is exclusive: a grant expiring at 1300 is still good at 1299 and refused at 1300.
    // The grant is already gone by now, so a failure here or below means a new sign-in.
    if (grant.expiresAt <= clock_.nowSeconds()) return sendTokenError(res, "invalid_grant", "the code has expired");
    // Both values must equal those of the first request character for character; even an added
    // trailing slash is refused.
    if (req.param("redirect_uri") != grant.request.redirectUri || req.param("client_id") != grant.request.clientId)
        return sendTokenError(res, "invalid_grant", "the code was issued for another program or address");
    // The challenge was fixed when the sign-in began, so only a caller holding the matching
    // verifier can use the code.
    if (s256Challenge(verifier) != grant.request.codeChallenge)
        return sendTokenError(res, "invalid_grant", "the code verifier does not match the code challenge");
    SocialSignIn signIn = network_.issueToken(grant.userId);
    res.setHeader("Cache-Control", "no-store");
    http::sendJson(res, 200,
                   {{"access_token", signIn.accessToken},
                    {"token_type", "bearer"},
                    {"expires_in", network_.tokenTtlSeconds()},
                    {"user_id", signIn.userId}});
}

}  // namespace pool::services::social
