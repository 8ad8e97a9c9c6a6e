/*
 * Builds one flat table from English phrases to Arabic ones and hands out a read-only reference to
 * it. The first call to arabicPhrases() fills the table from a literal list, then addTableNames()
 * adds the numbered names that follow a pattern. Later calls return the same table without
 * building it again. The English text itself is the key, so rewording a phrase where it is used
 * means changing its key here too, or the two no longer match. Nothing here looks up, shapes or
 * displays a text.
 */
#include "PhraseTables.h"

#include <string>

namespace pool::game {

namespace {

/// The table names of the menu's table selection ("Table 1" to "Table 10").
void addTableNames(i18n::Localization::Table& table) {
    // The same number goes into the key and the translation, so n = 10 gives "Table 10" the value
    // "الطاولة 10". The loop includes both ends, 1 and 10; an eleventh name needs a higher limit
    // here, not a new line in the list below. Assigning through the brackets adds a missing key
    // and replaces the value of one already present, so an entry for "Table 3" in the list would
    // be overwritten.
    for (int n = 1; n <= 10; ++n) table["Table " + std::to_string(n)] = "الطاولة " + std::to_string(n);
}

}  // namespace

// The reference stays valid until the static objects are destroyed at program exit, so a caller
// may keep it instead of copying the table. It is const because all callers share the one object.
// Code that runs during that final destruction must not count on the table still being there.
const i18n::Localization::Table& arabicPhrases() {
    // A function-local static is initialised when control first reaches it, and the language makes
    // other threads wait until that is done, so no lock is needed. The lambda is called on the
    // spot by the closing parentheses, which allows several building steps while the finished
    // table is still const. If building throws, for instance when memory runs out, the static
    // counts as uninitialised and the next call tries again.
    static const i18n::Localization::Table table = [] {
        // The group headings are only a guide for the reader: one English phrase has one Arabic
        // text wherever it is shown. Keys that differ in case or in final dots have entries of
        // their own, such as "Add friend" and "Add Friend", or "Logging in" with none to three
        // dots. Keys for the rest of a sentence after a name begin with a space, as in " sent you
        // coins", while their Arabic does not, so the joining code must supply the gap. Where a
        // long text is split over two literals, the compiler joins them with nothing between, so
        // the space before the break must stay.
        i18n::Localization::Table t = {
            // Shared by several scenes.
            {"POOL", "بلياردو"},
            {"Two players", "لاعبان"},
            {"Play offline on this device", "العب دون اتصال على هذا الجهاز"},
            {"English", "English"},
            {"Arabic", "العربية"},

            // "LoginSplash": the welcome panel, the login dialogs, the connection-lost dialog.
            {"Eight-ball for two", "الكرة الثامنة للاعبين"},
            {"Welcome!", "أهلا بك!"},
            {"Sign in with Social", "الدخول بحساب اجتماعي"},
            {"Log in with e-mail", "الدخول بالبريد الإلكتروني"},
            {"Play as guest", "العب كضيف"},
            {"Logging in", "جار تسجيل الدخول"},
            {"Logging in.", "جار تسجيل الدخول."},
            {"Logging in..", "جار تسجيل الدخول.."},
            {"Logging in...", "جار تسجيل الدخول..."},
            {"Log in", "تسجيل الدخول"},
            {"E-mail address", "البريد الإلكتروني"},
            {"Password", "كلمة المرور"},
            {"Wrong e-mail or password", "البريد الإلكتروني أو كلمة المرور غير صحيحة"},
            {"Register", "إنشاء حساب"},
            {"Forgot password?", "نسيت كلمة المرور؟"},
            {"Password (6 characters or more)", "كلمة المرور (6 أحرف أو أكثر)"},
            {"Nickname", "الاسم المستعار"},
            {"Invalid input specified", "البيانات المدخلة غير صحيحة"},
            {"Reset password", "إعادة تعيين كلمة المرور"},
            {"Send", "إرسال"},
            {"Connection lost", "انقطع الاتصال"},
            {"The game cannot reach its servers. Check the connection, or play offline.",
             "لا تستطيع اللعبة الوصول إلى خوادمها. تحقق من الاتصال، أو العب دون اتصال."},
            {"This device has no network. Play offline, or connect and try again.",
             "لا توجد شبكة على هذا الجهاز. العب دون اتصال، أو اتصل وحاول مرة أخرى."},
            {"Computer: easy", "الحاسوب: سهل"},
            {"Computer: medium", "الحاسوب: متوسط"},
            {"Computer: hard", "الحاسوب: صعب"},
            {"Try again", "حاول مرة أخرى"},
            {"Quit", "خروج"},

            // "Menu": the main menu, the table selection, the name change, the coins dialog.
            {"Play online", "العب عبر الإنترنت"},
            {"Against the computer", "ضد الحاسوب"},
            {"Easy", "سهل"},
            {"Medium", "متوسط"},
            {"Hard", "صعب"},
            {"Log out", "تسجيل الخروج"},
            {"Watch a video", "شاهد فيديو"},
            {"Choose a table", "اختر طاولة"},
            {"Back", "رجوع"},
            {"Change your name", "تغيير الاسم"},
            {"New name", "الاسم الجديد"},
            {"The name is too short", "الاسم قصير جدا"},
            {"Change", "تغيير"},
            {"Cancel", "إلغاء"},
            {"Not enough coins", "لا توجد عملات كافية"},
            {"You need more coins to play at this table.", "تحتاج إلى المزيد من العملات للعب على هذه الطاولة."},
            {"You need more coins to buy this.", "تحتاج إلى المزيد من العملات لشراء هذا."},
            {"OK", "حسنا"},
            {"Are you sure?", "هل أنت متأكد؟"},
            {"Yes", "نعم"},
            {"No", "لا"},

            {"Signing in", "جار تسجيل الدخول"},
            {"No page opened? Open this address in a browser:", "لم تفتح أي صفحة؟ افتح هذا العنوان في متصفح:"},
            {"Finish signing in on the page that opened in your browser.",
             "أكمل تسجيل الدخول في الصفحة التي فتحت في متصفحك."},
            {"Sign in with Social again to go on.", "سجل الدخول بحسابك الاجتماعي مرة أخرى للمتابعة."},
            {"The game server cannot be reached.", "لا يمكن الوصول إلى خادم اللعبة."},
            {"The room service cannot be reached.", "لا يمكن الوصول إلى خدمة الغرف."},
            {"Email sent to your address. Check your inbox", "أرسلنا رسالة إلى بريدك. تفقد صندوق الوارد"},
            {"Account with specified email doesn't exist", "لا يوجد حساب بهذا البريد الإلكتروني"},

            // "Menu": the match-making screen.
            {"Finding an opponent", "جار البحث عن خصم"},
            {"It takes longer than usual to find an opponent. Please wait or try later.",
             "يستغرق العثور على خصم وقتا أطول من المعتاد. يرجى الانتظار أو المحاولة لاحقا."},
            {"Your opponent can't play right now", "لا يستطيع خصمك اللعب الآن"},
            {"VS", "ضد"},

            // "WinnerScene": the end of an online match.
            {"Match over", "انتهت المباراة"},
            {"WINNER", "الفائز"},
            {"Prize", "الجائزة"},
            {"Rematch", "إعادة المباراة"},
            {"Chat", "دردشة"},
            {"Menu", "القائمة"},
            {"Share", "مشاركة"},

            // "GameScene" and "WinnerScene": the chat phrases dialog, the friend request dialog.
            {"Say something", "قل شيئا"},
            {"Leave", "مغادرة"},
            {"Add friend", "إضافة صديق"},
            {"No thanks", "لا شكرا"},

            // "Menu": the friends screen, its free-coins panel and its dialogs.
            {"Friends", "الأصدقاء"},
            {"Search by name", "ابحث بالاسم"},
            {"Challenge", "تحدي"},
            {"Invite", "دعوة"},
            {"Remove", "إزالة"},
            {"Remove a friend", "إزالة صديق"},
            {"Accept", "قبول"},
            {"Reject", "رفض"},
            {"Close", "إغلاق"},
            {"Free coins", "عملات مجانية"},
            {"Once a day for each friend", "مرة في اليوم لكل صديق"},
            {"Send 50", "أرسل 50"},
            {"Ask for 50", "اطلب 50"},
            {"Message from a friend", "رسالة من صديق"},
            {"Online", "متصل"},
            {"Offline", "غير متصل"},

            // Private messages and the invitation dialog: the rest of a sentence after a name.
            {" invited you to game", "دعاك إلى مباراة"},
            {" can't play right now", "لا يستطيع اللعب الآن"},
            {" accepted your invitation", "قبل دعوتك"},
            {" sent you coins", "أرسل لك عملات"},
            {" need some coins!", "يحتاج إلى بعض العملات!"},
            {" rejected your request.", "رفض طلبك."},
            {" want to add you to Friends", "يريد إضافتك إلى الأصدقاء"},

            // "Menu": the cue shop and the chat-pack shop (their controllers set the labels that
            // change, from the same words).
            {"Shop", "المتجر"},
            {"Cues", "العصي"},
            {"Cue", "العصا"},
            {"Chat packs", "حزم الدردشة"},
            {"Buy", "شراء"},
            {"Use", "استعمال"},
            {"Using", "استخدام"},
            {"Owned", "المملوكه"},
            {"Power", "القوة"},
            {"Force", "قوة"},
            {"Aim", "دقة"},
            {"Time", "وقت"},

            // "Menu": the inbox of invitation rewards.
            {"Inbox", "صندوق الوارد"},
            {"Invitation rewards", "مكافآت الدعوات"},
            {"Collect 500", "اجمع 500"},
            {"No rewards yet: invite friends, and collect when they play",
             "لا مكافآت بعد: ادع أصدقاءك، واجمع حين يلعبون"},

            // The ads: house ads and the ad network's full-screen ads.
            {"Get it now", "احصل عليه الآن"},
            {"Open store!!", "افتح المتجر!!"},
            {"Ad", "إعلان"},

            // The social network's own dialogs (invitations, sharing), over any scene.
            {"Invite friends", "دعوة الأصدقاء"},
            {"No friends to invite", "لا يوجد أصدقاء لدعوتهم"},
            {"Share a link", "مشاركة رابط"},
            {"Post", "نشر"},

            // "GameScene": the small menu, the prize of a practice match, the banners.
            {"Leave Game", "مغادرة اللعبة"},
            {"Resume", "متابعة"},
            {"Add Friend", "إضافة صديق"},
            {"No friends yet. Play online, then open the match's menu (top left) and press \"Add Friend\" to add the "
             "player you meet.",
             "لا أصدقاء بعد. العب عبر الإنترنت، ثم افتح قائمة المباراة (أعلى اليسار) واضغط \"إضافة صديق\" لإضافة اللاعب "
             "الذي تقابله."},
            {"Practice", "تدريب"},
            {"YOU WIN!", "لقد فزت!"},
            {"YOU LOSE", "لقد خسرت"},
            {"SOLIDS", "المصمتة"},
            {"STRIPES", "المخططة"},
        };
        // This comes after the list because it works on the finished local table, which is why t
        // is not const. It must also run before the return, since the static made from t can no
        // longer be changed.
        addTableNames(t);
        // Returning the local by name lets the compiler build it in place or move it, so the
        // phrases are not copied.
        return t;
    }();
    // On the second and later calls this is all that happens: the list and the loop are skipped.
    return table;
}

}  // namespace pool::game
