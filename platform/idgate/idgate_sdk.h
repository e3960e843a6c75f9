#pragma once
/* Account library: sign-in with a password or an SMS code, sending SMS codes,
 * setting a password after a first SMS sign-in, and refreshing the account
 * token. C interface; every string is NUL-terminated UTF-8.
 *
 * One handle per request: make it with idgate_instance_init, issue exactly one
 * request on it, destroy it with idgate_instance_destroy (also to cancel).
 * A request call returns -1 when it is refused (null handle or argument, a
 * handle already used, the library shut down) and 0 when it was accepted.
 * Every accepted call leads to exactly one callback, from the request's own
 * worker thread, unless the handle is destroyed first: idgate_instance_destroy
 * cancels the transfer and waits for the worker (bounded by the transfer's
 * abort), so no callback runs after it has returned. A callback must not
 * destroy its own handle.
 *
 * The callback gets the result code (IDGATE_OK when the account service
 * answered, whatever it answered), the reply text (a JSON object with
 * "errcode", "errmsg" and "data") and its length in bytes, an error text
 * (empty unless the transfer failed) and the caller's user pointer.
 *
 * The account service is the HTTPS origin in [idgate] baseUrl of
 * <home>/zor_kx_student/setting.ini; requests are JSON POSTs to
 *   <base>/idgate/api/login            {"account","password"}
 *   <base>/idgate/api/login_sms        {"area_code","phone","sms_code"}
 *   <base>/idgate/api/sms_send         {"area_code","phone"}
 *   <base>/idgate/api/change_pass_set  {"session","password"}
 *   <base>/idgate/api/update_token     {"token"}
 * A successful sign-in reply may carry "data"."session": the library keeps it
 * in memory for the change-password step and removes it from the reply text.
 * A base that is not https is not used (IDGATE_ERR_CONFIG). */

#ifdef __cplusplus
extern "C" {
#endif

#define IDGATE_OK 0
#define IDGATE_ERR_TRANSPORT 1 /* no reply: connection, TLS, time-out */
#define IDGATE_ERR_CONFIG 2    /* no usable account service address */

typedef void (*idgate_callback)(int result, const char *reply, int reply_len, const char *error, void *user);

void *idgate_instance_init(void);
/* Time-out of the handle's request in milliseconds (default 5000; <= 0: none). */
int idgate_instance_set_timeout(void *handle, int timeout_ms);
int idgate_login(void *handle, const char *account, const char *password, idgate_callback cb, void *user);
int idgate_login_sms(void *handle, const char *area_code, const char *phone, const char *sms_code,
                     idgate_callback cb, void *user);
int idgate_sms_send(void *handle, const char *area_code, const char *phone, idgate_callback cb, void *user);
int idgate_change_pass_set(void *handle, const char *password, idgate_callback cb, void *user);
int idgate_update_token(void *handle, const char *token, idgate_callback cb, void *user);
int idgate_instance_destroy(void *handle);
/* Shuts the library down: later idgate_instance_init calls return null and
 * the kept sign-in session is forgotten. */
void idgate_sdk_fini(void);

#ifdef __cplusplus
}
#endif
