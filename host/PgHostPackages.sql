-- The host's packages as server functions of the PostgreSQL host database.
-- A package function SCHEMA.PACKAGE.FUNCTION is SCHEMA.PACKAGE__FUNCTION.
-- The session's state lives in settings of the session (nuvra.*); the user
-- is the dialect's (est03.user, else the login role).

CREATE FUNCTION nuvra.usuario_sessao() RETURNS text LANGUAGE sql STABLE AS
$$ SELECT upper(COALESCE(NULLIF(current_setting('est03.user', true), ''), session_user::text)) $$;

-- PKG_NUVRA: the session's current company (NULL until set).
CREATE FUNCTION nuvra.pkg_nuvra__set_empresa(p_empresa numeric) RETURNS void LANGUAGE sql AS
$$ SELECT set_config('nuvra.empresa', COALESCE(trunc(p_empresa)::text, ''), false) $$;
CREATE FUNCTION nuvra.pkg_nuvra__get_empresa() RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT NULLIF(current_setting('nuvra.empresa', true), '')::numeric $$;

-- The session's date conventions: texts dd/mm/yyyy read as day first.
CREATE FUNCTION nuvra.set_nls_parameters() RETURNS void LANGUAGE sql AS
$$ SELECT set_config('datestyle', 'ISO, DMY', false); SELECT set_config('nuvra.nls', '1', false) $$;

-- PKG_ERRO.MENSAGEM_ERRO: the message a user reads for a server error text.
CREATE TABLE nuvra.mensagem_erro_conhecida (
  ordem    integer PRIMARY KEY,
  chave    text NOT NULL,
  mensagem text NOT NULL
);
CREATE FUNCTION nuvra.pkg_erro__mensagem_erro(p_texto text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  t text;
  m text;
BEGIN
  IF p_texto IS NULL THEN
    RETURN NULL;
  END IF;
  -- The PL/SQL call stack lines ("ORA-06512: at ...") are dropped.
  SELECT string_agg(btrim(l), E'\n' ORDER BY n) INTO t
    FROM regexp_split_to_table(p_texto, E'[\r\n]+') WITH ORDINALITY AS x(l, n)
   WHERE btrim(l) <> '' AND btrim(l) NOT LIKE 'ORA-06512%';
  t := COALESCE(t, '');
  -- Application errors (ORA-20000 to ORA-20999) carry their own text.
  IF t !~ 'ORA-20[0-9]{3}:' THEN
    SELECT mensagem INTO m FROM nuvra.mensagem_erro_conhecida WHERE strpos(t, chave) > 0 ORDER BY ordem LIMIT 1;
    IF m IS NOT NULL THEN
      RETURN m;
    END IF;
  END IF;
  RETURN NULLIF(btrim(regexp_replace(t, '(^|\n)\s*[A-Z]{2,5}-[0-9]{4,5}:\s*', '\1', 'g')), '');
END
$$;

CREATE FUNCTION nuvra.permissao_empresa(p_empresa numeric) RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_empresa IS NULL THEN 0
              WHEN EXISTS (SELECT 1 FROM nuvra.usuario_empresa
                            WHERE usuario = nuvra.usuario_sessao() AND codigo_empresa = trunc(p_empresa)) THEN 1
              ELSE 0 END
$$;

CREATE FUNCTION nuvra.so_numero(p_texto text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(regexp_replace(COALESCE(p_texto, ''), '[^0-9]', '', 'g'), '') $$;
CREATE FUNCTION nuvra.so_numero(p_numero numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT nuvra.so_numero(trim_scale(p_numero)::text) $$;

CREATE FUNCTION nuvra_pcp.numero_referencia_cliente(p_ordem numeric) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT numero_referencia_cliente FROM nuvra_ven.ordem_venda WHERE id_ordem_venda = trunc(p_ordem) $$;

-- Fills the '9' places of the company's mask with the code's characters,
-- left to right; other mask characters are kept. Characters beyond the mask
-- are appended; literals after the last filled place are dropped.
CREATE FUNCTION nuvra_pcp.pkg_parametros__reformata_cod_rastreabilidade(p_empresa numeric, p_codigo text)
RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  mascara text;
  saida text := '';
  pendente text := '';
  proximo integer := 1;
  c text;
BEGIN
  IF p_codigo IS NULL OR p_codigo = '' THEN
    RETURN NULL;
  END IF;
  IF p_empresa IS NULL THEN
    RETURN p_codigo;
  END IF;
  SELECT mascara_rastreabilidade INTO mascara FROM nuvra_pcp.parametros WHERE codigo_empresa = trunc(p_empresa);
  IF mascara IS NULL THEN
    RETURN p_codigo;
  END IF;
  FOR i IN 1 .. length(mascara) LOOP
    c := substr(mascara, i, 1);
    IF c = '9' THEN
      EXIT WHEN proximo > length(p_codigo);
      saida := saida || pendente || substr(p_codigo, proximo, 1);
      pendente := '';
      proximo := proximo + 1;
    ELSE
      pendente := pendente || c;
    END IF;
  END LOOP;
  RETURN NULLIF(saida || substr(p_codigo, proximo), '');
END
$$;

-- Printed label of a separation lot. Format letters, each run one field:
-- DD day, MM month, AA or AAAA year (of the lot date), P... product code and
-- S... lot sequence, zero-padded to the run's length; anything else is kept.
CREATE FUNCTION nuvra_pcp.pkg_lote_separacao__etiqueta_lote(p_data timestamp, p_produto text, p_sequencia numeric,
                                                            p_formato text)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  f text := COALESCE(NULLIF(p_formato, ''), 'AAMMDD-PPPP-SSS');
  saida text := '';
  i integer := 1;
  n integer;
  c text;
  v text;
BEGIN
  IF p_data IS NULL OR p_produto IS NULL OR p_sequencia IS NULL THEN
    RETURN NULL;
  END IF;
  WHILE i <= length(f) LOOP
    c := substr(f, i, 1);
    n := 1;
    WHILE i + n <= length(f) AND substr(f, i + n, 1) = c LOOP
      n := n + 1;
    END LOOP;
    IF c = 'D' THEN
      saida := saida || to_char(p_data, 'DD');
    ELSIF c = 'M' THEN
      saida := saida || to_char(p_data, 'MM');
    ELSIF c = 'A' THEN
      saida := saida || CASE WHEN n >= 4 THEN extract(year FROM p_data)::integer::text ELSE to_char(p_data, 'YY') END;
    ELSIF c = 'P' OR c = 'S' THEN
      v := CASE WHEN c = 'P' THEN p_produto ELSE trunc(p_sequencia)::text END;
      saida := saida || CASE WHEN length(v) >= n THEN v ELSE lpad(v, n, '0') END;
    ELSE
      saida := saida || repeat(c, n);
    END IF;
    i := i + n;
  END LOOP;
  RETURN NULLIF(saida, '');
END
$$;
CREATE FUNCTION nuvra_pcp.pkg_lote_separacao__etiqueta_lote(p_data timestamp, p_produto numeric, p_sequencia numeric,
                                                            p_formato text)
RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT nuvra_pcp.pkg_lote_separacao__etiqueta_lote(p_data, trim_scale(p_produto)::text, p_sequencia, p_formato) $$;

-- PKG_INCONSISTENCIA_CONTABIL: the host side of the online accounting check.
-- registra notes an inconsistency of this session, grava publishes the
-- notes, zera forgets them, verifica refuses to go on while there are some.
CREATE FUNCTION nuvra_fis.pkg_inconsistencia_contabil__registra_inconsistencia(
  p_empresa numeric, p_data timestamp, p_chave numeric, p_especie text, p_documento text, p_erro text)
RETURNS void LANGUAGE sql AS $$
  INSERT INTO nuvra_fis.inconsistencia_pendente (codigo_empresa, data, chave, especie, documento, descricao_erro)
  VALUES (p_empresa, p_data, p_chave, p_especie, p_documento, p_erro)
$$;
CREATE FUNCTION nuvra_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void LANGUAGE sql AS $$
  INSERT INTO nuvra_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM nuvra_fis.inconsistencia_pendente__sessao
   WHERE sessao = nuvra.sessao_atual()
   ORDER BY ordem
$$;
CREATE FUNCTION nuvra_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void LANGUAGE sql AS
$$ DELETE FROM nuvra_fis.inconsistencia_pendente $$;
CREATE FUNCTION nuvra_fis.pkg_inconsistencia_contabil__verifica_inconsistencia() RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  n bigint;
BEGIN
  SELECT count(*) INTO n FROM nuvra_fis.inconsistencia_pendente;
  IF n > 0 THEN
    RAISE EXCEPTION 'ORA-20900: CTB_ONLINE - Existem % inconsistência(s) na contabilização on-line', n;
  END IF;
END
$$;

-- SET ROLE r IDENTIFIED BY p: the password is checked against the salted
-- PBKDF2-SHA256 digest in the host settings (SENHA_PAPEL:ROLE).
CREATE FUNCTION public.ora_set_role(p_papel text, p_senha text) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  papel text := upper(btrim(COALESCE(p_papel, '')));
  guardada text;
  partes text[];
  voltas integer;
  senha bytea := convert_to(COALESCE(p_senha, ''), 'UTF8');
  u bytea;
  acumulado bit(256);
BEGIN
  SELECT valor INTO guardada FROM nuvra.parametro_host WHERE nome = 'SENHA_PAPEL:' || papel;
  IF papel = '' OR guardada IS NULL THEN
    RAISE EXCEPTION 'ORA-01919: role ''%'' does not exist', papel;
  END IF;
  partes := string_to_array(guardada, '$');
  IF array_length(partes, 1) <> 4 OR partes[1] <> 'pbkdf2-sha256' THEN
    RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', papel;
  END IF;
  voltas := partes[2]::integer;
  u := public.hmac(decode(partes[3], 'hex') || '\x00000001'::bytea, senha, 'sha256');
  acumulado := ('x' || encode(u, 'hex'))::bit(256);
  FOR i IN 2 .. voltas LOOP
    u := public.hmac(u, senha, 'sha256');
    acumulado := acumulado # ('x' || encode(u, 'hex'))::bit(256);
  END LOOP;
  IF acumulado <> ('x' || partes[4])::bit(256) THEN
    RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', papel;
  END IF;
  PERFORM set_config('nuvra.papeis', COALESCE(NULLIF(current_setting('nuvra.papeis', true), '') || ',', '') || papel, false);
END
$$;
