// The page the recovery e-mail links to: GET shows a new-password form for a live token, POST
// (the form) sets the password. Plain HTML without scripts; the token never reaches a log line
// or another site (no referrer, no outside resources).

#include "protocol/backend/BackendProtocol.h"
#include "services/backend/Accounts.h"
#include "services/backend/BackendRoutes.h"
#include "services/http/Router.h"
#include "services/http/HtmlText.h"

namespace pool::services::backend {

namespace {

// Escapes the title but inserts content as raw HTML. Whoever builds content must escape outside
// text before passing it, as form does with the problem and the token.
std::string page(const std::string& title, const std::string& content) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + http::escapeHtml(title) + "</title>"
           "<style>body{font-family:sans-serif;max-width:26em;margin:3em auto;padding:0 1em}"
           "input{display:block;width:100%;margin:.3em 0 1em;padding:.4em}</style></head>"
           "<body><h1>" + http::escapeHtml(title) + "</h1>" + content + "</body></html>\n";
}

// Carries the token in a hidden field, so the POST can present it again without any state on the
// server; an empty problem leaves out the notice. The lengths 6 and 128 are hints for the browser
// and are written out here, so they must be changed together with the limits behind
// requireNewPassword.
std::string form(const std::string& token, const std::string& problem) {
    std::string notice = problem.empty() ? "" : "<p role=\"alert\">" + http::escapeHtml(problem) + "</p>";
    return page("Choose a new password",
                notice + "<form method=\"post\" action=\"" + std::string(protocol::backend::route::kResetPassword) + "\">"
                "<input type=\"hidden\" name=\"token\" value=\"" + http::escapeHtml(token) + "\">"
                "<label>New password<input type=\"password\" name=\"password\" minlength=\"6\" maxlength=\"128\" "
                "autocomplete=\"new-password\" required></label>"
                "<label>Repeat it<input type=\"password\" name=\"confirm\" minlength=\"6\" maxlength=\"128\" "
                "autocomplete=\"new-password\" required></label>"
                "<button type=\"submit\">Set password</button></form>");
}

// Built at the first use and then shared by both handlers, which works because the text holds
// nothing of the request.
const std::string& expiredPage() {
    static const std::string text =
        page("Link expired", "<p>This link has expired or was already used. Ask for a new e-mail in the game.</p>");
    return text;
}

// Every page goes out through here, so the headers cover the error pages too. no-store matters
// because the form contains the token.
void sendPage(http::Response& res, int status, const std::string& html) {
    res.status = status;
    res.setHeader("Cache-Control", "no-store");
    res.setHeader("Referrer-Policy", "no-referrer");
    res.setHeader("X-Frame-Options", "DENY");
    // page() has an inline style block, which 'unsafe-inline' permits. form-action must be named
    // on its own, since default-src does not extend to it; 'self' lets the form post back to this
    // server.
    res.setHeader("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
    res.setContent(html, "text/html; charset=utf-8");
}

}  // namespace

// Both handlers hold accounts by reference, so it must live as long as the router can call them.
void addResetPasswordPage(http::Router& router, Accounts& accounts) {
    std::string path(protocol::backend::route::kResetPassword);
    router.get(path, [&accounts](const http::Request& req, http::Response& res) {
        std::string token = req.param("token");
        // Checks the token before showing a form, so a dead link is told at once and not after
        // typing a password. The POST does not rely on this and has the token judged again.
        if (!accounts.resetTokenValid(token)) return sendPage(res, 404, expiredPage());
        sendPage(res, 200, form(token, ""));
    });
    router.post(path, [&accounts](const http::Request& req, http::Response& res) {
        std::string token = req.param("token");
        std::string password = req.param("password");
        // Compared before resetPassword is called, so a typing slip does not use up the token and
        // the form comes back with it.
        if (password != req.param("confirm"))
            return sendPage(res, 400, form(token, "The two passwords differ."));
        try {
            // False means the token was not accepted; a refusal for another reason arrives as an
            // ApiError and leads back to the form.
            if (!accounts.resetPassword(token, password)) return sendPage(res, 404, expiredPage());
        } catch (const ApiError& error) {
            // The only other refusal is a busy password hasher: the password itself was fine.
            if (error.status() == 503)
                return sendPage(res, 503, form(token, "Too many requests at once; try again in a moment."));
            // Any status but 503 is shown as the length rule, so a new kind of refusal in
            // resetPassword needs its own branch above.
            return sendPage(res, 400, form(token, "The password must have 6 to 128 characters."));
        }
        sendPage(res, 200, page("Password changed", "<p>Your password has been changed. Log in with it in the game.</p>"));
    });
}

}  // namespace pool::services::backend
