/* A program written against the runtime's C interface, in the form the
   compiler generates: string literals as static STRING_REP objects, calls
   that test their return code, handlers that match signals by name, and a
   routine whose unhandled signal becomes a failure.

   Build (ROOT is an installation root; scripts/demo does this):
     NORVAROOT=$ROOT $ROOT/bin/norbind hello.c -o hello
*/
#include <norva/norva.h>
#include <norva/type.h>
#include <norva/glo.h>
#include <stdio.h>

static STRING_REP(6) str1 = {6, {'h', 'e', 'l', 'l', 'o', ','}};
static STRING_REP(6) str2 = {6, {' ', 'w', 'o', 'r', 'l', 'd'}};
static STRING_REP(5) str3 = {5, {'w', 'o', 'r', 'l', 'd'}};
static STRING_REP(12) str4 = {12, {'h', 'e', 'l', 'l', 'o', ' ', 'a', 'g', 'a', 'i', 'n', '!'}};
static STRING_REP(4) str5 = {4, {'f', 'i', 'n', 'd'}};
static STRING_REP(8) str6 = {8, {'s', 't', 'a', 'r', 't', '_', 'u', 'p'}};

static void putl(s)
object s;
{
    char *cs = (char *) OFstring_D__s2cs(s);
    if (cs)
        puts(cs);
}

/* find = proc () signals (not_found) ... but it lets bounds escape */
int AFfind()
{
    if (OFstring_Dfetch(((string) &str5), 0) == SIG)
        goto ex_0;
    return RET;

ex_0:
    out_handler(((string) &str5));
    return SIG;
}

int AFstart__up()
{
    object LVgreeting, LVn, LVt;

    /* greeting := "hello," || " world" */
    if (OFstring_Dconcat(((string) &str1), ((string) &str2)) == SIG)
        goto ex_0;
    LVgreeting = retval_area[0];
    putl(LVgreeting);

    /* A chain of concatenations in one cell: greeting || " " || "hello again!" */
    LVt = OFstring_D__predict(((string) LVgreeting)->size + 1 + str4.size);
    OFstring_D__concat(LVt, LVgreeting);
    OFstring_D__concat(LVt, OFstring_D__cs2s(" "));
    OFstring_D__concat(LVt, ((string) &str4));
    putl(LVt);

    /* n := string$indexs("world", greeting) */
    if (OFstring_Dindexs(((string) &str3), LVgreeting) == SIG)
        goto ex_0;
    LVn = retval_area[0];
    printf("\"world\" is at %d; \"hello,\" < \"world\" is %s\n", LVn,
           OFstring_D__cmp(((string) &str1), ((string) &str3)) < 0 ? "true" : "false");

    /* begin greeting[100] except when bounds: ... end */
    if (OFstring_Dfetch(LVgreeting, 100) == SIG) {
        if (OFstring_D__equal(signame, SLBOUNDS)) {
            puts("greeting[100] signalled bounds");
        } else
            goto ex_0;
    }

    /* begin find() except when failure (why: string): ... end */
    if (AFfind() == SIG) {
        if (OFstring_D__equal(signame, SLFAILURE)) {
            printf("find() failed: ");
            putl(sigarg_area[0]);
        } else
            goto ex_0;
    }
    return RET;

ex_0:
    out_handler(((string) &str6));
    return SIG;
}
